// The street map service: one image of width x height pixels centred on (lat0, lon0) at a
// scale the server rounds to its zoom steps, in an orthographic projection centred there.
#pragma once

#include "Maps/MapsDownload.h"

class ExpediaMapsDownload : public MapsDownload {
  public:
    static constexpr int expediaMaxSize = 2000;            // [pixels]
    static constexpr double expediaScaleFactor = 1.40781;  // [m/pixel per zoom step]
    static const char* const fileExtension;
    static const char* const TYPE_NAMES[4];
    static const char* const TYPE_LANGS[3];

    ExpediaMapsDownload();

    const char* getFileExtension() const override { return fileExtension; }
    std::string getOutputFileName() const override { return fileName; }
    void setOutputFileName(const std::string& name) override;
    const char* const* getUserSelectableTypes() const override { return TYPE_NAMES; }
    void setUserSelectedType(int type) override;
    int getUserSelectedType() const override { return selectedType; }
    bool isProjected() const override { return true; }
    void getMaxDimensions(int& w, int& h) const override { w = h = expediaMaxSize; }
    int getNumberOfBands() const override { return 3; }
    void setExtents(double a, double b) override;
    void getExtents(double& w, double& h) const override;
    void setReference(double lon, double lat) override;
    void getReference(double& lon, double& lat) const override;
    void setXScale(double s) override;
    void setYScale(double s) override { setXScale(s); }
    double getXScale() const override { return scale; }
    double getYScale() const override { return scale; }
    void setSize(int w, int h) override;
    void getSize(int& w, int& h) const override;
    void setProgressListener(ProgressListener* listener) override { progressListener = listener; }
    void processDownloadedFile() override;
    std::string getURLToDownload() const override;

    // The zoom step the server is asked for: scale / 1.40781 in single precision, truncated, + 1.
    int zoom() const;

  protected:
    std::string openFailureText() const override { return "Could not open downloaded Expedia GIF file with GDAL "; }

  private:
    void regenerateName();

    bool autoFileName = true;
    std::string fileName;
    int selectedType = 0;
    double lat0 = 0;
    double lon0 = 0;
    double extentWidth = 100;   // [m]
    double extentHeight = 100;  // [m]
    int width = expediaMaxSize;
    int height = expediaMaxSize;
    double scale = 100.0 / expediaMaxSize;  // [m/pixel]
    ProgressListener* progressListener = nullptr;
};
