#pragma once
// The contact window: a board of the program's own pictures (the program at work, an
// emblem of domestic production, a QR code of the home-page address) and one button that
// opens the home page. The close box is the only way out.

#include <QDialog>

class Form77 : public QDialog {
    Q_OBJECT
public:
    explicit Form77(QWidget *parent = nullptr);
};

// The main window's opener: a fresh window shown modally.
void OpenForm77(QWidget *parent);
