#pragma once
// The openers of the report windows: each shows a fresh window, loaded, maximized and modal,
// and does nothing after it closes.

class QWidget;

void OpenVadeRapor(QWidget *parent);
void OpenBankaRapor(QWidget *parent);
void OpenFirmaRapor(QWidget *parent);
void OpenCiroEdenRapor(QWidget *parent);
void OpenVadesiYaklasanRapor(QWidget *parent);
void OpenVadesiGecmisRapor(QWidget *parent);
void OpenKasaRapor(QWidget *parent);
void OpenKullaniciRapor(QWidget *parent);
// The report launcher, modal; nothing afterwards.
void OpenRaporlamalar(QWidget *parent);
