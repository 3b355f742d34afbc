#include "register/AnaFormfrm.h"
AnaFormfrm::AnaFormfrm(QWidget *parent) : QMainWindow(parent) {}
bool AnaFormfrm::load() { return false; }
