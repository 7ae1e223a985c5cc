// A button that shows a colour and lets the user choose another in the colour dialog;
// it reports the colour only once the dialog is accepted.
#pragma once

#include <QColor>
#include <QPushButton>

class GTColor;

class ColorWell : public QPushButton {
    Q_OBJECT
  public:
    explicit ColorWell(const QString& name, QWidget* parent = nullptr);

    void setColor(const QColor& c);
    void setColor(const GTColor& c);
    QColor color() const { return current; }
    // The chosen colour, opaque.
    GTColor gtColor() const;

  signals:
    void colorChosen(const QColor& c);

  private:
    void choose();

    QColor current = Qt::white;
};
