#pragma once
// The endorser report: the party report for endorsers, with KAPAT shown and "TEMİZLE".

#include "reports/PartyReportWindow.h"

class CiroEdenRaporFrm : public PartyReportWindow {
    Q_OBJECT
public:
    explicit CiroEdenRaporFrm(QWidget *parent = nullptr)
        : PartyReportWindow(Kind::Endorser, parent)
    {
    }
};
