/*
 * Builds the three reference-data windows by pairing each subclass with a ReferenceDataConfig. The
 * constructor passes the designed configuration to the base window, and a beforeLoad override can
 * check or swap things just before the base load step reads that configuration. The firm and
 * endorser window starts with the firm configuration and takes its final one only in beforeLoad,
 * from Tur. The province window's beforeLoad opens the database connection and stops the load when
 * that returns false.
 */
#include "admin/ReferenceDataWindows.h"

#include "data/Module1.h"
#include "platform/MessageService.h"

namespace {

// Banks are keyed by a hidden ID column, and a bank counts as in use when some Cekler row's
// BankaID equals that ID.
ReferenceDataConfig bankConfig()
{
    return {
        .windowName = QStringLiteral("BankaEkleFrm"),
        .designedCaption = QStringLiteral("BANKA EKLE"),
        .sizeTwips = QSize(8310, 5955),
        .labelName = QStringLiteral("Label5"),
        .labelText = QStringLiteral("BANKA ADI"),
        .nameBoxName = QStringLiteral("txtBankaAdi"),
        .deleteCaption = QStringLiteral("Banka Sil"),
        .closeName = QStringLiteral("cmdIptal"),
        .caption = QStringLiteral("Banka Yönetimi"),
        .loadedLabelText = {},
        .table = QStringLiteral("Bankalar"),
        .keyedByName = false,
        .columnTitle = QStringLiteral("Banka Adı"),
        .columnWidthTwips = 3000,
        .usageColumn = QStringLiteral("BankaID"),
        .emptyName = QStringLiteral("Lütfen banka adını girin."),
        .present = QStringLiteral("Bu banka zaten kayıtlı!"),
        .added = QStringLiteral("Banka başarıyla eklendi."),
        .insertFailedPrefix = QStringLiteral("Banka eklenirken hata: "),
        .listEmpty = QStringLiteral("Silinecek banka yok."),
        .noSelection = QStringLiteral("Lütfen silmek için bir banka seçin."),
        .confirmSuffix = QStringLiteral(" bankasını silmek istediğinizden emin misiniz?"),
        .confirmTitle = QStringLiteral("Onay"),
        .inUse = QStringLiteral("Bu banka, bazı çeklerde kullanıldığı için silinemez."),
        .deleted = QStringLiteral("Banka silindi."),
    };
}

// firm: Tur is "Firma"; otherwise the endorsers. The designed part is the same for both.
ReferenceDataConfig firmOrEndorserConfig(bool firm)
{
    // Only the fields from caption on depend on firm. The designed ones are the same for both,
    // including the label text shown until load replaces it with loadedLabelText, so the
    // constructed window looks the same whatever Tur becomes.
    return {
        .windowName = QStringLiteral("KisiKurumYonetimFrm"),
        .designedCaption = QStringLiteral("Firma Yönetimi veya Ciro Eden Yönetimi"),
        .sizeTwips = QSize(8250, 6000),
        .labelName = QStringLiteral("lblBaslik"),
        .labelText = QStringLiteral("BANKA ADI"),
        .nameBoxName = QStringLiteral("txtAd"),
        .deleteCaption = QStringLiteral("Sil"),
        .closeName = QStringLiteral("cmdKapat"),
        .caption = firm ? QStringLiteral("Firma Yönetimi") : QStringLiteral("Ciro Eden Yönetimi"),
        .loadedLabelText = QStringLiteral("Yeni ") + (firm ? QStringLiteral("Firma") : QStringLiteral("Ciro Eden"))
            + QStringLiteral(" Adı:"),
        .table = firm ? QStringLiteral("Firmalar") : QStringLiteral("CiroEdenler"),
        .keyedByName = false,
        .columnTitle = firm ? QStringLiteral("Firma Adı") : QStringLiteral("Ciro Eden Adı"),
        .columnWidthTwips = 4000,
        .usageColumn = firm ? QStringLiteral("FirmaID") : QStringLiteral("CiroEdenID"),
        .emptyName = QStringLiteral("Lütfen adını girin."),
        .present = QStringLiteral("Bu kayıt zaten mevcut!"),
        .added = QStringLiteral("Kayıt eklendi."),
        .insertFailedPrefix = QStringLiteral("Ekleme hatası: "),
        .listEmpty = QStringLiteral("Silmek için bir kayıt seçin."),
        .noSelection = QStringLiteral("Silmek için bir kayıt seçin."),
        .confirmSuffix = QStringLiteral(" silinsin mi?"),
        .confirmTitle = {},
        .inUse = QStringLiteral("Bu kayıt, bazı çeklerde kullanıldığı için silinemez."),
        .deleted = QStringLiteral("Kayıt silindi."),
    };
}

// keyedByName makes the list a single Adi column. It also makes the delete match both BankaIller
// and Cekler's BankaIl column on the bound name instead of an ID.
ReferenceDataConfig provinceConfig()
{
    return {
        .windowName = QStringLiteral("BankaIlYonetimFrm"),
        .designedCaption = QStringLiteral("Banka İl Yönetimi"),
        .sizeTwips = QSize(8265, 6015),
        .labelName = QStringLiteral("Label1"),
        .labelText = QStringLiteral("BANKA İL"),
        .nameBoxName = QStringLiteral("txtIlAdi"),
        .deleteCaption = QStringLiteral("Sil"),
        .closeName = QStringLiteral("cmdKapat"),
        .caption = QStringLiteral("Banka İl Yönetimi"),
        .loadedLabelText = {},
        .table = QStringLiteral("BankaIller"),
        .keyedByName = true,
        .columnTitle = QStringLiteral("İl"),
        .columnWidthTwips = 4000,
        .usageColumn = QStringLiteral("BankaIl"),
        .emptyName = QStringLiteral("Lütfen il adını girin."),
        .present = QStringLiteral("Bu il zaten kayıtlı."),
        .added = QStringLiteral("İl eklendi."),
        .insertFailedPrefix = QStringLiteral("İl eklenirken hata: "),
        .listEmpty = QStringLiteral("Silmek için bir il seçin."),
        .noSelection = QStringLiteral("Silmek için bir il seçin."),
        .confirmSuffix = QStringLiteral(" silinsin mi?"),
        .confirmTitle = {},
        .inUse = QStringLiteral("Bu il, bazı çeklerde kullanıldığı için silinemez."),
        .deleted = QStringLiteral("İl silindi."),
    };
}

} // namespace

BankaEkleFrm::BankaEkleFrm(QWidget *parent)
    : ReferenceDataWindow(bankConfig(), parent)
{
}

// Gives the base window its designed part; beforeLoad replaces the whole configuration once Tur is
// known.
KisiKurumYonetimFrm::KisiKurumYonetimFrm(QWidget *parent)
    : ReferenceDataWindow(firmOrEndorserConfig(true), parent)
{
}

bool KisiKurumYonetimFrm::beforeLoad()
{
    // The comparison is exact and case-sensitive: for example, "firma" is refused, the error is
    // shown, and the opener never shows the window.
    if (Tur != QLatin1String("Firma") && Tur != QLatin1String("CiroEden")) {
        Msg::critical(this, QStringLiteral("Geçersiz yönetim türü!"));
        return false;
    }
    // This runs before the base load sets the caption, label and table from the configuration, so
    // all of them follow Tur; for example, "CiroEden" gives CiroEdenler and CiroEdenID.
    setConfig(firmOrEndorserConfig(Tur == QLatin1String("Firma")));
    return true;
}

BankaIlYonetimFrm::BankaIlYonetimFrm(QWidget *parent)
    : ReferenceDataWindow(provinceConfig(), parent)
{
}

// False here, like a refused Tur, keeps the opener from showing the window.
bool BankaIlYonetimFrm::beforeLoad()
{
    // The one window of the three that makes sure of the connection itself.
    return Module1::OpenConnection();
}
