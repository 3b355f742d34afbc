#pragma once
#include <QMainWindow>
class AnaFormfrm : public QMainWindow {
    Q_OBJECT
public:
    explicit AnaFormfrm(QWidget *parent = nullptr);
    bool load();
};
