#pragma once
// The program's date boxes: a date shown as dd.MM.yyyy with a calendar pop-up, Turkish under
// any regional settings. The box's digits and the calendar's month and day names are
// Turkish's, and its weeks start on Monday, as the windows were designed to show them.

#include <QString>

class QDateEdit;
class QWidget;

// A date box named `name` in `parent`.
QDateEdit *NewDatePicker(QWidget *parent, const QString &name);
