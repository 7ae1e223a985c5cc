// Helpers for the DEM catalogue tests: DEM pairs written on the fly and a UI provider
// that records the error panels.
#pragma once

#include "Elevation/Elevation.h"
#include "SVClasses/ConsoleUIProvider.h"
#include "support/TestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace elevationtest {

// Writes name.hdr (first dialect) and name + dataExtension with heights(column, row).
void writeDem(const testsupport::TempDir& dir, const std::string& name, double west, double north, double grid,
              int columns, int rows, int nodata, const std::function<short(int, int)>& heights,
              const std::string& dataExtension = ".dem");

// Writes name.hdr of the second dialect and name.bin.
void writeDialect2Dem(const testsupport::TempDir& dir, const std::string& name, double west, double north, double east,
                      double south, double grid, int columns, int rows, const std::function<short(int, int)>& heights);

// Bytes read by this process so far (the kernel's count of read system calls' bytes).
long long bytesReadSoFar();

class RecordingUIProvider : public ConsoleUIProvider {
  public:
    RecordingUIProvider() { setShared(); }
    void displayError(const std::string& message, const std::string& details) const override {
        errors.push_back({message, details});
    }
    mutable std::vector<std::pair<std::string, std::string>> errors;
};

// Observer that keeps the change names it hears.
class ChangeRecorder : public GTObserver {
  public:
    explicit ChangeRecorder(GTObservable& o) : observed(o) { observed.addObserver(this); }
    ~ChangeRecorder() override { observed.removeObserver(this); }
    void update(GTObservable*, const char* change) override { changes.emplace_back(change); }
    std::vector<std::string> changes;

  private:
    GTObservable& observed;
};

// Gives each test a clean catalogue: no DEMs, no blocks, bicubic sampling.
struct CatalogueReset {
    CatalogueReset();
    ~CatalogueReset();
};

}  // namespace elevationtest
