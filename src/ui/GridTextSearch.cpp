#include "ui/GridTextSearch.h"

#include "ui/GridModel.h"

#include <sys/mman.h>

#include <cstdlib>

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
    m_textBytes = 0;
    QByteArrayView text;
    for (int r = 0; r < m_model->storedRowCount() && m_onlyTexts; ++r)
        for (const int c : m_columns) {
            const GridModel::CellType type = m_model->storedText(r, c, text);
            if (type == GridModel::CellType::Other)
                m_onlyTexts = false;
            else if (type == GridModel::CellType::Text)
                m_textBytes += size_t(text.size());
        }
    return m_onlyTexts;
}

void GridTextSearch::FreeBuffer::operator()(char *p) const
{
    std::free(p);
}

bool GridTextSearch::buildFolded()
{
    if (m_foldedFill == m_model->fillCount())
        return m_foldedUsable;
    m_foldedFill = m_model->fillCount();
    m_foldedUsable = false;
    m_folded.reset();
    m_foldedBytes = 0;
    m_starts = {};
    m_null = {};

    const int rows = m_model->storedRowCount();
    QByteArrayView text;
    // Room for the longest fold; offsets are 32-bit, so past that the rows are matched one by one.
    const size_t room = 2 * m_textBytes + 1;
    if (room > UINT32_MAX)
        return false;
    // Only the pages written are ever touched. Fresh pages are costly to fault in one by one,
    // so the buffer asks for large pages (2 MiB aligned) where the kernel gives them.
    constexpr size_t Large = size_t(2) << 20;
    const size_t size = (room + Large - 1) / Large * Large;
    m_folded.reset(static_cast<char *>(std::aligned_alloc(Large, size)));
    if (!m_folded)
        return false;
    madvise(m_folded.get(), size, MADV_HUGEPAGE);

    // Stored rows in their order, which is the order their texts are kept in.
    const size_t cells = size_t(rows) * m_columns.size();
    m_starts.reserve(cells + 1);
    m_null.reserve(cells);
    char *const base = m_folded.get();
    char *out = base;
    for (int r = 0; r < rows; ++r) {
        for (const int c : m_columns) {
            m_starts.push_back(std::uint32_t(out - base));
            const bool isNull = m_model->storedText(r, c, text) == GridModel::CellType::Null;
            m_null.push_back(isNull);
            if (!isNull)
                out = WriteTurkishFold(text, out);
        }
    }
    m_starts.push_back(std::uint32_t(out - base));
    m_foldedBytes = size_t(out - base);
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
    // Rows are visited as stored (see buildFolded); the matches are then listed in the
    // fill's order.
    std::vector<bool> matched(size_t(rows), false);
    if (pattern.isOccurrence() && buildFolded()) {
        if (pattern.needleBytes() == 0) {
            // '%%' matches any text, the empty one too, and no null.
            for (int r = 0; r < rows; ++r)
                for (size_t k = size_t(r) * width; k < size_t(r + 1) * width; ++k)
                    if (!m_null[k]) {
                        matched[size_t(r)] = true;
                        break;
                    }
        } else {
            // One sweep over all the folded texts: each occurrence is taken when it lies within
            // one cell, and the search goes on at the next row.
            const std::string_view all(m_folded.get(), m_foldedBytes);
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
                    const size_t r = cell / width;
                    matched[r] = true;
                    cell = (r + 1) * width;
                    if (cell >= cells)
                        break;
                    from = m_starts[cell];
                } else {
                    from = at + 1;
                }
            }
        }
    } else {
        // Other wildcards: each text is folded and matched as the engine's like() does it.
        QByteArrayView text;
        for (int r = 0; r < rows; ++r) {
            for (const int c : m_columns) {
                if (m_model->storedText(r, c, text) == GridModel::CellType::Text && pattern.matches(text)) {
                    matched[size_t(r)] = true;
                    break;
                }
            }
        }
    }
    for (int position = 0; position < rows; ++position) {
        const std::uint32_t r = m_model->storedRowAt(position);
        if (matched[r])
            storedRows.push_back(r);
    }
    return true;
}
