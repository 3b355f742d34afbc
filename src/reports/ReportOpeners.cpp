#include "reports/ReportOpeners.h"

#include "reports/VadeRaporFrm.h"

void OpenVadeRapor(QWidget *parent)
{
    OpenReportWindow<VadeRaporFrm>(parent);
}
