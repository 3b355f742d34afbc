#pragma once
// Keys of windows that have no cancel button.

class QDialog;

// Esc does nothing in the dialog (a QDialog would otherwise close on it).
void ignoreEscape(QDialog *dialog);
