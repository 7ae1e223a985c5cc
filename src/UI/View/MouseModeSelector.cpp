#include "UI/View/MouseModeSelector.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

MouseModeSelector::MouseModeSelector(QWidget* parent) : QWidget(parent), group(new QButtonGroup(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const struct {
        const char* label;
        const char* tip;
    } modes[] = {
        {"Rotate", "Drag rotates the view (key R)"},
        {"Pan", "Drag moves the view (key T)"},
        {"Raise", "Drag raises or lowers the view (key V)"},
        {"Zoom", "Drag zooms in and out (key Z)"},
    };
    int id = 0;
    for (const auto& m : modes) {
        auto* button = new QToolButton(this);
        button->setText(tr(m.label));
        button->setToolTip(tr(m.tip));
        button->setCheckable(true);
        button->setObjectName(QString("mouseMode%1").arg(id));
        group->addButton(button, id++);
        layout->addWidget(button);
    }
    group->setExclusive(true);
    group->button(Rotate)->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, &MouseModeSelector::modeChanged);
}

int MouseModeSelector::mode() const { return group->checkedId(); }

void MouseModeSelector::setMode(int mode) {
    if (mode < Rotate || mode > Zoom || mode == this->mode()) return;
    group->button(mode)->setChecked(true);
    emit modeChanged(mode);
}
