/*
 * Looks up messages in one process-wide translator, chosen by SelectLanguage or, failing that, by
 * the first lookup from the system locale. Found reports a missing translation as nullopt, and its
 * callers then fall back to the source text. Whole messages are split into lines, and a line is
 * tried as it stands before the patterns are.
 */
#include "platform/core/translation.h"

#include <QLocale>
#include <QString>
#include <QTranslator>
#include <memory>
#include <optional>

#include "platform/core/exception.h"

namespace orrin {
namespace {

// Messages made from a pattern and one name (a value's name, the text that is
// no number). A lookup of the whole line cannot find them, so the patterns are
// tried in turn.
constexpr const char* kPatterns[] = {
    QT_TRANSLATE_NOOP("orrin", "'%s' は整数ではありません"),
    QT_TRANSLATE_NOOP("orrin", "'%s' の取得に失敗しました"),
    QT_TRANSLATE_NOOP("orrin", "'%s' のデータ型が不正です"),
    QT_TRANSLATE_NOOP("orrin", "'%s' の設定に失敗しました"),
};

// The flag tells "not chosen yet" from "chosen, but without a translation"; a null translator
// alone would make every lookup choose again.
struct Language {
    bool chosen = false;
    std::unique_ptr<QTranslator> translator;  // null: the originals
};

Language& Current() {
    static Language language;
    return language;
}

void Choose(const QLocale& locale) {
    auto& language = Current();
    language.chosen = true;
    // The old translator goes first, so a locale that is C or fails to load leaves the originals,
    // not the previous language.
    language.translator.reset();
    if (locale.language() == QLocale::C) return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(locale, "orrin", "_", ":/i18n")) language.translator = std::move(translator);
}

QTranslator* Translator() {
    auto& language = Current();
    if (!language.chosen) Choose(QLocale::system());
    return language.translator.get();
}

std::optional<std::string> Found(const char* context, const std::string& source) {
    QTranslator* translator = Translator();
    if (!translator || source.empty()) return std::nullopt;
    const QString text = translator->translate(context, source.c_str());
    // QTranslator answers with an empty string when it has no entry.
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

std::string TranslateLine(const std::string& line) {
    if (auto whole = Found(kMessageContext, line)) return *whole;
    for (const std::string pattern : kPatterns) {
        const auto at = pattern.find("%s");
        const std::string head = pattern.substr(0, at), tail = pattern.substr(at + 2);
        // The length test keeps head and tail from sharing characters: "' は整数ではありません" starts with
        // the head "'" and ends with the tail, but has only one quote for both.
        if (line.size() < head.size() + tail.size() || !line.starts_with(head) || !line.ends_with(tail)) continue;
        // The pattern is looked up with its "%s" in place, then the name cut from between head and
        // tail is put into the translation: from "'abc' は整数ではありません" that is abc.
        if (auto translated = Found(kMessageContext, pattern))
            return FormatMessage(*translated, line.substr(head.size(), line.size() - head.size() - tail.size()));
    }
    return line;
}

}  // namespace

void SelectLanguage(const std::string& localeName) {
    const bool plain = localeName.empty() || localeName == "C" || localeName.starts_with("C.") || localeName == "POSIX";
    Choose(plain ? QLocale::c() : QLocale(QString::fromStdString(localeName)));
}

std::string Translate(const char* context, const std::string& source) {
    return Found(context, source).value_or(source);
}

// Line breaks are kept as they were, including one at the end, where the last line is empty and
// comes back unchanged.
std::string TranslateMessage(const std::string& message) {
    std::string shown;
    size_t start = 0;
    while (true) {
        const size_t end = message.find('\n', start);
        shown += TranslateLine(message.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return shown;
        shown += '\n';
        start = end + 1;
    }
}

}  // namespace orrin
