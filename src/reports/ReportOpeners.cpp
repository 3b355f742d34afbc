#include "reports/ReportOpeners.h"

#include "reports/BankaRaporFrm.h"
#include "reports/CiroEdenRaporFrm.h"
#include "reports/FirmaRaporFrm.h"
#include "reports/VadeRaporFrm.h"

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
