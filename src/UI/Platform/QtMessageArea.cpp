#include "UI/Platform/QtMessageArea.h"

#include <QCursor>
#include <QLabel>

namespace {
constexpr int POPUP_WIDTH = 150;
constexpr int POPUP_HEIGHT = 20;
}  // namespace

QtMessageArea::QtMessageArea(QLabel* messageField)
    : field(messageField), popup(new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)) {
    popup->setObjectName("messagePopup");
    popup->setFixedSize(POPUP_WIDTH, POPUP_HEIGHT);
    popup->setAutoFillBackground(true);
}

QtMessageArea::~QtMessageArea() { delete popup; }

void QtMessageArea::displayMessage(const std::string& text, float) {
    if (field) field->setText(QString::fromStdString(text));
}

void QtMessageArea::displayPopup(const std::string& text) {
    popup->setText(QString::fromStdString(text));
    popup->move(QCursor::pos());
    popup->show();
    popup->raise();
}

void QtMessageArea::resetPopup() { popup->hide(); }

bool QtMessageArea::isPopupDisplayed() { return popup->isVisible(); }
