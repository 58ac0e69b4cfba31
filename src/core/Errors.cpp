#include "core/Errors.h"

#include <new>
#include <regex>
#include <system_error>
#include <typeinfo>
#include <variant>

namespace {

template <typename Kind> bool is(const std::exception& e) {
    return dynamic_cast<const Kind*>(&e) != nullptr;
}

// The kinds of error the program can meet, mapped onto the report's words in
// the order the report tests them; an error may have several (its own kind
// and kinds it derives from), and the last that matches names it.
QStringList kindWordsOf(const std::exception& e) {
    struct Row {
        bool (*matches)(const std::exception&);
        const char* word;
    };
    static const Row rows[] = {
        {[](const std::exception& x) { return is<std::bad_cast>(x) || is<std::bad_variant_access>(x); },
         "Illegal cast"},
        {[](const std::exception& x) { return is<IoError>(x) || is<std::ios_base::failure>(x); }, "I/O"},
        {[](const std::exception& x) { return is<NilObjectError>(x) || is<std::bad_function_call>(x); }, "Nil object"},
        {[](const std::exception& x) { return is<OutOfBoundsError>(x) || is<std::out_of_range>(x); }, "Out of bounds"},
        {[](const std::exception& x) { return is<std::bad_alloc>(x) || is<std::length_error>(x); }, "Out of memory"},
        {[](const std::exception& x) { return is<std::regex_error>(x); }, "Reg Ex"},
        {[](const std::exception& x) { return is<std::invalid_argument>(x) || is<std::bad_typeid>(x); },
         "Type mismatch"},
        {[](const std::exception& x) { return is<UnsupportedFormatError>(x); }, "Unsupported format"},
    };
    QStringList words;
    for (const Row& row : rows) {
        if (row.matches(e))
            words << QString::fromLatin1(row.word);
    }
    return words;
}

} // namespace

ErrorInfo describeCurrentException(const QStringList& routines) {
    ErrorInfo info;
    info.routines = routines;
    try {
        throw;
    } catch (const TockwellError& e) {
        info.number = e.number();
        info.message = QString::fromUtf8(e.what());
        info.kindWords = kindWordsOf(e);
    } catch (const std::exception& e) {
        info.message = QString::fromUtf8(e.what());
        info.kindWords = kindWordsOf(e);
    } catch (...) {
    }
    return info;
}
