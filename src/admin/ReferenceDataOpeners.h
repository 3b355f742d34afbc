#pragma once
// The main window's openers of the reference-data windows: each opens a fresh window,
// runs its load step and shows it modally; nothing happens after it closes.

#include <QString>

class QWidget;

void OpenBankaEkle(QWidget *parent);
void OpenFirmaYonetimi(QWidget *parent);      // Tur = "Firma"
void OpenCiroEdenYonetimi(QWidget *parent);   // Tur = "CiroEden"
// The firm or endorser window with the given Tur; a Tur it refuses never opens it.
void OpenKisiKurumYonetimi(QWidget *parent, const QString &tur);
void OpenBankaIlYonetimi(QWidget *parent);
