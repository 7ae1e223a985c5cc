// Start-up progress shown on the launch panel.
#pragma once

#include "SVClasses/ProgressListener.h"

class LaunchPanel;

class LaunchProgressListener : public ProgressListener {
  public:
    explicit LaunchProgressListener(LaunchPanel* panel) : panel(panel) {}

    void setPosition(int value, int max, const char* text) override;
    void setComplete() override;
    void reset() override;
    void setProgressType(ProgressIndication type) override { indication = type; }
    void setIndeterminate(bool indeterminate) override;

  private:
    LaunchPanel* panel;
    ProgressIndication indication = PROGRESS_NONE;
};
