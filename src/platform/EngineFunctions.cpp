#include "platform/EngineFunctions.h"

#include "platform/TurkishTextInternal.h"

#include <sqlcipher/sqlite3.h>

#include <QString>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace {

using namespace TurkishFolding;

int trCollation(void *, int n1, const void *s1, int n2, const void *s2)
{
    thread_local std::u32string a, b;
    foldUtf8(static_cast<const unsigned char *>(s1), n1, a);
    foldUtf8(static_cast<const unsigned char *>(s2), n2, b);
    return compareFolded(a, b);
}

void trLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, value [, escape]); NULL in, NULL out, as the engine's own LIKE.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t esc = 0;
    if (argc == 3) {
        std::u32string e;
        foldUtf8(sqlite3_value_text(argv[2]), sqlite3_value_bytes(argv[2]), e);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
    }
    const unsigned char *ps = sqlite3_value_text(argv[0]);
    const int pn = sqlite3_value_bytes(argv[0]);
    auto *compiled = static_cast<CompiledLike *>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled || compiled->escape != esc || compiled->source.size() != size_t(pn)
        || std::memcmp(compiled->source.data(), ps, size_t(pn)) != 0) {
        compiled = new CompiledLike;
        compileLike(*compiled, ps, pn, esc);
        sqlite3_set_auxdata(ctx, 0, compiled, [](void *p) { delete static_cast<CompiledLike *>(p); });
        // The engine may have dropped it at once; read it back before use.
        compiled = static_cast<CompiledLike *>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) {
            CompiledLike local;
            compileLike(local, ps, pn, esc);
            thread_local std::u32string v;
            foldUtf8(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), v);
            sqlite3_result_int(ctx, likeFolded(local.folded, v, esc) ? 1 : 0);
            return;
        }
    }
    thread_local std::u32string v;
    foldUtf8(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), v);
    const bool match = compiled->contains ? std::u32string_view(v).find(compiled->needle) != std::u32string_view::npos
                                          : likeFolded(compiled->folded, v, esc);
    sqlite3_result_int(ctx, match ? 1 : 0);
}

} // namespace

Currency storedAmount(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return {sqlite3_value_int64(v)};
    case SQLITE_FLOAT: return DbValue::doubleValue(sqlite3_value_double(v)).toCurrency();
    default: {
        const char *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return DbValue::text(QString::fromUtf8(text, sqlite3_value_bytes(v))).toCurrency();
    }
    }
}

namespace {

// CurrencySum(x): the exact sum of the amounts x (stored amounts as storedAmount reads them),
// NULL when there are none. Its partial sums may leave the currency's range (the engine's SUM
// fails on them); only the total has to lie within it, or the statement fails.
struct CurrencySumState {
    CurrencyTotal total;
    bool any = false;
};

// The state in the engine's memory for the aggregate, made on the first step (`create`); null
// before it, or when the engine has no memory for it.
CurrencySumState *currencySumState(sqlite3_context *ctx, bool create)
{
    // The engine aligns it for 8 bytes only; the wide sum wants 16.
    constexpr size_t size = sizeof(CurrencySumState) + alignof(CurrencySumState);
    void *memory = sqlite3_aggregate_context(ctx, 0);  // no memory until it is asked for with a size
    const bool fresh = !memory && create;
    if (fresh)
        memory = sqlite3_aggregate_context(ctx, int(size));
    if (!memory)
        return nullptr;
    size_t space = size;
    void *at = std::align(alignof(CurrencySumState), sizeof(CurrencySumState), memory, space);
    return fresh ? new (at) CurrencySumState : static_cast<CurrencySumState *>(at);
}

void currencySumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    CurrencySumState *state = currencySumState(ctx, true);
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    try {
        state->total.add(storedAmount(argv[0]));
        state->any = true;
    } catch (const DbError &e) {
        sqlite3_result_error(ctx, e.description().toUtf8().constData(), -1);
    }
}

void currencySumFinal(sqlite3_context *ctx)
{
    const CurrencySumState *state = currencySumState(ctx, false);
    if (!state || !state->any) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        sqlite3_result_int64(ctx, state->total.value().tenThousandths);
    } catch (const DbError &e) {
        sqlite3_result_error(ctx, e.description().toUtf8().constData(), -1);
    }
}

} // namespace

void RegisterEngineFunctions(sqlite3 *db)
{
    sqlite3_create_collation(db, "TRNOCASE", SQLITE_UTF8, nullptr, trCollation);
    sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, trLike, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, trLike, nullptr, nullptr);
    sqlite3_create_function(db, "CurrencySum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                            currencySumStep, currencySumFinal);
}
