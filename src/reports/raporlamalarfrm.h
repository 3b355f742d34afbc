#pragma once
// The report launcher: eight buttons, each opening a fresh report window modally over it. It
// holds no data, runs no query and closes with its close box only.

#include <QDialog>

class raporlamalarfrm : public QDialog {
    Q_OBJECT
public:
    explicit raporlamalarfrm(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
