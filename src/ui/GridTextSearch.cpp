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
        if (pattern.needleBytes() == 0) {
            // '%%' matches any text, the empty one too, and no null.
            for (int r = 0; r < rows; ++r)
                for (size_t k = size_t(r) * width; k < size_t(r + 1) * width; ++k)
                    if (!m_null[k]) {
                        storedRows.push_back(std::uint32_t(r));
                        break;
                    }
            return true;
        }
        // One sweep over all the folded texts: each occurrence is taken when it lies within
        // one cell, and the search goes on at the next row.
        const std::string_view all(m_folded);
        size_t from = 0;
        size_t cell = 0;  // the cell that holds position `from`
        const size_t cells = m_null.size();
        while (cell < cells) {
            const size_t at = pattern.find(all, from);
            if (at == std::string_view::npos)
                break;
            while (m_starts[cell + 1] <= at)
                ++cell;
            if (at + pattern.needleBytes() <= m_starts[cell + 1]) {
                const size_t row = cell / width;
                storedRows.push_back(std::uint32_t(row));
                cell = (row + 1) * width;
                if (cell >= cells)
                    break;
                from = m_starts[cell];
            } else {
                from = at + 1;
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
