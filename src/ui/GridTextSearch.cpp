#include "ui/GridTextSearch.h"

#include "ui/GridModel.h"

GridTextSearch::GridTextSearch(const GridModel *model, std::vector<int> columns)
    : m_model(model), m_columns(std::move(columns))
{
}

bool GridTextSearch::prepare()
{
    if (m_checkedFill == m_model->fillCount())
        return m_onlyTexts;
    m_checkedFill = m_model->fillCount();
    m_onlyTexts = true;
    QByteArrayView text;
    for (int r = 0; r < m_model->storedRowCount() && m_onlyTexts; ++r)
        for (const int c : m_columns)
            if (m_model->storedText(r, c, text) == GridModel::CellType::Other)
                m_onlyTexts = false;
    return m_onlyTexts;
}

bool GridTextSearch::buildFolded()
{
    if (m_foldedFill == m_model->fillCount())
        return m_foldedUsable;
    m_foldedFill = m_model->fillCount();
    m_foldedUsable = false;
    m_folded.clear();
    m_starts.clear();
    m_null.clear();
    const size_t cells = size_t(m_model->storedRowCount()) * m_columns.size();
    m_starts.reserve(cells + 1);
    m_null.reserve(cells);
    QByteArrayView text;
    for (int r = 0; r < m_model->storedRowCount(); ++r) {
        for (const int c : m_columns) {
            // Offsets are 32-bit: past 4 GiB of text the rows are matched one by one instead.
            if (m_folded.size() > UINT32_MAX - (size_t(1) << 24)) {
                m_folded = std::string();
                m_starts = {};
                m_null = {};
                return false;
            }
            m_starts.push_back(std::uint32_t(m_folded.size()));
            const bool isNull = m_model->storedText(r, c, text) == GridModel::CellType::Null;
            m_null.push_back(isNull);
            if (!isNull)
                AppendTurkishFold(text, m_folded);
        }
    }
    m_starts.push_back(std::uint32_t(m_folded.size()));
    m_foldedUsable = true;
    return true;
}

bool GridTextSearch::find(const TurkishLikePattern &pattern, std::vector<std::uint32_t> &storedRows)
{
    storedRows.clear();
    if (!prepare())
        return false;
    const int rows = m_model->storedRowCount();
    const size_t width = m_columns.size();
    if (pattern.isOccurrence() && buildFolded()) {
        const std::string_view all(m_folded);
        for (int r = 0; r < rows; ++r) {
            const size_t first = size_t(r) * width;
            for (size_t k = first; k < first + width; ++k) {
                if (!m_null[k] && pattern.occursIn(all.substr(m_starts[k], m_starts[k + 1] - m_starts[k]))) {
                    storedRows.push_back(std::uint32_t(r));
                    break;
                }
            }
        }
        return true;
    }
    // Other wildcards: each text is folded and matched as the engine's like() does it.
    QByteArrayView text;
    for (int r = 0; r < rows; ++r) {
        for (const int c : m_columns) {
            if (m_model->storedText(r, c, text) == GridModel::CellType::Text && pattern.matches(text)) {
                storedRows.push_back(std::uint32_t(r));
                break;
            }
        }
    }
    return true;
}
