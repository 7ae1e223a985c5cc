// The core's message area on the main window's one-line message field, with
// the small floating pop-up shown at the pointer.
#pragma once

#include "SVClasses/SVMessageArea.h"

#include <QPointer>

#include <string>

class QLabel;

class QtMessageArea : public SVMessageArea {
  public:
    explicit QtMessageArea(QLabel* messageField);
    ~QtMessageArea() override;

    void displayMessage(const std::string& text, float duration) override;
    void displayPopup(const std::string& text) override;
    void resetPopup() override;
    bool isPopupDisplayed() override;

  private:
    QPointer<QLabel> field;
    QLabel* popup;
};
