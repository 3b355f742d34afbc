/*
 * Each opener builds its window on the stack, runs its load step and shows it modally only when
 * that step returns true; the window is destroyed when the opener returns.
 */
#include "admin/ReferenceDataOpeners.h"

#include "admin/ReferenceDataWindows.h"
#include "platform/Seams.h"

void OpenBankaEkle(QWidget *parent)
{
    BankaEkleFrm dlg(parent);
    if (dlg.load())
        Modal::exec(&dlg);
}

void OpenFirmaYonetimi(QWidget *parent)
{
    OpenKisiKurumYonetimi(parent, QStringLiteral("Firma"));
}

void OpenCiroEdenYonetimi(QWidget *parent)
{
    OpenKisiKurumYonetimi(parent, QStringLiteral("CiroEden"));
}

void OpenKisiKurumYonetimi(QWidget *parent, const QString &tur)
{
    KisiKurumYonetimFrm dlg(parent);
    // Tur is set before load(), because the window's beforeLoad step reads and checks it.
    dlg.Tur = tur;
    if (dlg.load())
        Modal::exec(&dlg);
}

void OpenBankaIlYonetimi(QWidget *parent)
{
    BankaIlYonetimFrm dlg(parent);
    if (dlg.load())
        Modal::exec(&dlg);
}
