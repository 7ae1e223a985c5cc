// The satellite service: a standard WMS GetMap of a longitude/latitude box in EPSG:4326,
// read back as plain longitude and latitude.
#pragma once

#include "Maps/MapsDownload.h"

class JPLSatDownload : public MapsDownload {
  public:
    static constexpr int jplMaxSize = 8192;  // [pixels]
    static const char* const TYPE_NAMES[5];
    static const char* const TYPE_FORMATS[4];
    static const char* const TYPE_LAYERS[4];

    JPLSatDownload();

    const char* getFileExtension() const override { return fileExtension.c_str(); }
    std::string getOutputFileName() const override { return fileName; }
    void setOutputFileName(const std::string& name) override;
    const std::string& getFileNameNoExt() const { return fileNameNoExt; }
    const char* const* getUserSelectableTypes() const override { return TYPE_NAMES; }
    void setUserSelectedType(int type) override;
    int getUserSelectedType() const override { return selectedType; }
    bool isProjected() const override { return false; }
    void getMaxDimensions(int& w, int& h) const override { w = h = jplMaxSize; }
    int getNumberOfBands() const override { return 3; }
    void setExtents(double w, double h) override;
    void getExtents(double& w, double& h) const override;
    void setReference(double lon, double lat) override;
    void getReference(double& lon, double& lat) const override;
    void setXScale(double s) override;
    void setYScale(double s) override;
    double getXScale() const override { return (upRightLon - lowLeftLon) / width; }
    double getYScale() const override { return (upRightLat - lowLeftLat) / height; }
    void setSize(int w, int h) override;
    void getSize(int& w, int& h) const override;
    void setProgressListener(ProgressListener* listener) override { progressListener = listener; }
    void processDownloadedFile() override;
    std::string getURLToDownload() const override;

    // The box from its corners (longitude, latitude).
    void setBox(double west, double south, double east, double north);
    // A layer name of the server in place of the type's own (empty: the type's).
    void setLayerOverride(const std::string& layer) { layerOverride = layer; }

  private:
    void regenerateName();

    bool autoFileName = true;
    int selectedType = 0;
    std::string fileExtension = "jpeg";
    std::string fileNameNoExt;
    std::string fileName;
    double lowLeftLat = 0;
    double lowLeftLon = 0;
    double upRightLat = 1;
    double upRightLon = 1;
    int width = 2048;
    int height = 2048;
    std::string layerOverride;
    ProgressListener* progressListener = nullptr;
};
