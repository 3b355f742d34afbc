#include "reports/ReportOpeners.h"

#include "reports/BankaRaporFrm.h"
#include "reports/CiroEdenRaporFrm.h"
#include "reports/FirmaRaporFrm.h"
#include "reports/VadeRaporFrm.h"
#include "reports/VadesiGecmisRaporFrm.h"
#include "reports/VadesiYaklasanRaporFrm.h"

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
