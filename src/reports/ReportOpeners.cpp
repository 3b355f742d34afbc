#include "reports/ReportOpeners.h"

#include "reports/VadeRaporFrm.h"
#include "reports/VadesiGecmisRaporFrm.h"
#include "reports/VadesiYaklasanRaporFrm.h"

void OpenVadeRapor(QWidget *parent)
{
    OpenReportWindow<VadeRaporFrm>(parent);
}

void OpenVadesiYaklasanRapor(QWidget *parent)
{
    OpenReportWindow<VadesiYaklasanRaporFrm>(parent);
}

void OpenVadesiGecmisRapor(QWidget *parent)
{
    OpenReportWindow<VadesiGecmisRaporFrm>(parent);
}
