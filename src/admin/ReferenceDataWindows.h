#pragma once
// The three reference-data windows: banks, firms or endorsers, bank provinces.

#include "admin/ReferenceDataWindow.h"

// Keeps Bankalar.
class BankaEkleFrm : public ReferenceDataWindow {
    Q_OBJECT
public:
    explicit BankaEkleFrm(QWidget *parent = nullptr);
};

// Keeps Firmalar or CiroEdenler, as Tur says.
class KisiKurumYonetimFrm : public ReferenceDataWindow {
    Q_OBJECT
public:
    explicit KisiKurumYonetimFrm(QWidget *parent = nullptr);

    // "Firma" or "CiroEden"; set after creation and before load(), which refuses anything else.
    QString Tur;

protected:
    bool beforeLoad() override;
};

// Keeps BankaIller, whose rows are known by name only.
class BankaIlYonetimFrm : public ReferenceDataWindow {
    Q_OBJECT
public:
    explicit BankaIlYonetimFrm(QWidget *parent = nullptr);

protected:
    bool beforeLoad() override;
};
