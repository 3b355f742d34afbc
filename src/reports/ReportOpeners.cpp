/*
 * Each opener hands one report window type to OpenReportWindow, which does the showing. The
 * launcher does not go through OpenReportWindow; it is built on the stack and run with
 * Modal::exec.
 */
#include "reports/ReportOpeners.h"

#include "platform/Seams.h"
#include "reports/BankaRaporFrm.h"
#include "reports/CiroEdenRaporFrm.h"
#include "reports/FirmaRaporFrm.h"
#include "reports/KasaRaporFrm.h"
#include "reports/KullaniciRaporFrm.h"
#include "reports/raporlamalarfrm.h"
#include "reports/VadeRaporFrm.h"
#include "reports/VadesiGecmisRaporFrm.h"
#include "reports/VadesiYaklasanRaporFrm.h"

// Every Open function takes only the parent and returns nothing, so a caller cannot tell whether
// the window loaded.
void OpenVadeRapor(QWidget *parent)
{
    OpenReportWindow<VadeRaporFrm>(parent);
}

void OpenBankaRapor(QWidget *parent)
{
    OpenReportWindow<BankaRaporFrm>(parent);
}

void OpenFirmaRapor(QWidget *parent)
{
    OpenReportWindow<FirmaRaporFrm>(parent);
}

void OpenCiroEdenRapor(QWidget *parent)
{
    OpenReportWindow<CiroEdenRaporFrm>(parent);
}

void OpenVadesiYaklasanRapor(QWidget *parent)
{
    OpenReportWindow<VadesiYaklasanRaporFrm>(parent);
}

void OpenVadesiGecmisRapor(QWidget *parent)
{
    OpenReportWindow<VadesiGecmisRaporFrm>(parent);
}

void OpenKasaRapor(QWidget *parent)
{
    OpenReportWindow<KasaRaporFrm>(parent);
}

void OpenKullaniciRapor(QWidget *parent)
{
    OpenReportWindow<KullaniciRaporFrm>(parent);
}

void OpenRaporlamalar(QWidget *parent)
{
    // Built on the stack, the launcher is destroyed as soon as Modal::exec returns.
    raporlamalarfrm launcher(parent);
    Modal::exec(&launcher);
}
