#pragma once
// The fixed texts held in the cheques' text columns and offered by the lists.

#include <QString>
#include <QStringList>

namespace ValueSets {
inline const QString FilterAllItem = QStringLiteral("Tümü");
inline const QString RoleSuperAdmin = QStringLiteral("SüperAdmin");
inline const QString RoleUser = QStringLiteral("Kullanıcı");

inline QStringList ChequeTypes()
{
    return {QStringLiteral("Alınan Çek"), QStringLiteral("Verilen Çek")};
}
// The order in which the entry window offers the statuses.
inline QStringList ChequeStatusEntryOrder()
{
    return {QStringLiteral("Beklemede"), QStringLiteral("Tahsilde"), QStringLiteral("Tahsil Edildi"),
            QStringLiteral("Ödendi"), QStringLiteral("İade Edildi"), QStringLiteral("Karşılıksız")};
}
// The order of every status filter, after FilterAllItem.
inline QStringList ChequeStatusFilterOrder()
{
    return {QStringLiteral("Beklemede"), QStringLiteral("Tahsil Edildi"), QStringLiteral("İade Edildi"),
            QStringLiteral("Karşılıksız"), QStringLiteral("Tahsilde"), QStringLiteral("Ödendi")};
}
} // namespace ValueSets
