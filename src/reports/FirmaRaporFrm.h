#pragma once
// The firm report: the party report for firms, closed with its close box.

#include "reports/PartyReportWindow.h"

class FirmaRaporFrm : public PartyReportWindow {
    Q_OBJECT
public:
    explicit FirmaRaporFrm(QWidget *parent = nullptr)
        : PartyReportWindow(Kind::Firm, parent)
    {
    }
};
