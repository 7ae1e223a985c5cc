// One web map service: the area, image size and file name of the next download, the URL
// to fetch, and what is done with the stored reply (a side file carrying the map's
// georeferencing). The HTTP itself is the desktop's.
#pragma once

#include <string>

class GDALDataset;
class ProgressListener;

class MapsDownload {
  public:
    virtual ~MapsDownload();

    virtual const char* getFileExtension() const = 0;
    virtual std::string getOutputFileName() const = 0;
    // A non-empty name is kept; an empty one returns to automatic names.
    virtual void setOutputFileName(const std::string& name) = 0;
    void setOutputPath(const std::string& folder) { path = folder; }
    const std::string& getOutputPath() const { return path; }
    // The type names, then a null entry.
    virtual const char* const* getUserSelectableTypes() const = 0;
    virtual void setUserSelectedType(int type) = 0;
    virtual int getUserSelectedType() const = 0;
    // Areas in metres when true, in degrees otherwise.
    virtual bool isProjected() const = 0;
    virtual void getMaxDimensions(int& width, int& height) const = 0;
    virtual int getNumberOfBands() const = 0;
    virtual void setExtents(double width, double height) = 0;
    virtual void getExtents(double& width, double& height) const = 0;
    // x = longitude, y = latitude; ignored outside [-180, 180] x [-90, 90].
    virtual void setReference(double x, double y) = 0;
    virtual void getReference(double& x, double& y) const = 0;
    virtual void setXScale(double unitsPerPixel) = 0;
    virtual void setYScale(double unitsPerPixel) = 0;
    virtual double getXScale() const = 0;
    virtual double getYScale() const = 0;
    virtual void setSize(int width, int height) = 0;
    virtual void getSize(int& width, int& height) const = 0;
    virtual void setProgressListener(ProgressListener* listener) = 0;
    // After the reply was stored at output folder + "/" + file name: writes the side file
    // with the georeferencing. Throws IOException.
    virtual void processDownloadedFile() = 0;
    // Checks a stored reply before it joins the library: GDAL opens it through the safety
    // settings, it has the size asked for and every pixel decodes. Throws IOException with
    // the service's open-failure text, the path and the reason.
    void checkDownloadedImage(const std::string& file) const;
    // Empty while the service has no server address.
    virtual std::string getURLToDownload() const = 0;

    // The server (scheme, host, port and any leading path) the fixed path is appended to.
    void setServerAddress(const std::string& address);
    const std::string& getServerAddress() const { return server; }

    // Largest reply an image of the chosen size can explain [bytes]: its raw pixels with
    // room for headers and a compression that gains nothing.
    long long getMaxReplyBytes() const;

    // Numbers in the default format of six significant digits.
    static std::string number(double value);
    // Fixed notation with four decimals.
    static std::string fixed4(double value);
    // A text made safe for a query: every byte but letters, digits and "-._~" as %XX.
    static std::string queryEscape(const std::string& text);

  protected:
    // Whether the stored image has the size asked for and every pixel decodes; reason tells
    // why not.
    bool isWholeImage(GDALDataset& image, std::string& reason) const;
    // The side file of the stored reply, copied by GDAL's VRT driver (after removing a
    // stale overview); the caller sets its georeferencing. Throws IOException with the
    // texts given.
    virtual std::string openFailureText() const { return "Could not open downloaded file with GDAL "; }
    void writeSideFile(const std::string& openFailure, const std::string& copyFailure, double transform[6],
                       const std::string& projectionWkt);

  private:
    std::string path;
    std::string server;
};
