// Exchange formats: JSON Lines and CSV out, JSON Lines in.

#include <sqlite3.h>

#include <istream>
#include <ostream>

#include "i18n/catalogue.h"
#include "i18n/fill.h"
#include "journal/journal.h"
#include "journal/journal_internal.h"
#include "journal/journal_json.h"
#include "journal/sqlite.h"

namespace meihua {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// A spreadsheet runs a cell that begins with one of these as a formula; a leading
// apostrophe makes it text, which the spreadsheet then shows without the apostrophe.
bool StartsAFormula(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

void WriteCsvField(std::ostream& out, std::string_view text) {
    out << '"';
    if (StartsAFormula(text)) out << '\'';
    for (char c : text) {
        if (c == '"') {
            out << "\"\"";
        } else if (c == '\0') {
            out << "\xEF\xBF\xBD";  // U+FFFD: spreadsheets cut a text at a NUL
        } else {
            out << c;
        }
    }
    out << '"';
}

}  // namespace

using namespace journal_internal;

void Journal::ExportJsonLines(std::ostream& out, const JournalQuery& query) {
    Guarded(m_impl->file, [&] {
        m_impl->ForEach(query, [&](const JournalCase& c) {
            out << CaseToJson(c).dump(-1, ' ', false, ordered_json::error_handler_t::replace)
                << '\n';
            return static_cast<bool>(out);  // nothing more once the stream has failed
        }, true);
    });
}

void Journal::ExportCsv(std::ostream& out, const JournalQuery& query) {
    Guarded(m_impl->file, [&] {
        out << "\xEF\xBB\xBF";
        bool header = true;
        const auto row = [&](const ordered_json& j) {
            bool first = true;
            for (const auto& [key, value] : j.items()) {
                if (!first) out << ',';
                first = false;
                WriteCsvField(
                    out, header ? key
                         : value.is_string()
                             ? value.get_ref<const std::string&>()
                             : value.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
            }
            out << "\r\n";
        };
        // The header comes from the same keys as the rows, so the two cannot drift apart.
        row(CaseToJson(JournalCase{}));
        header = false;
        m_impl->ForEach(query, [&](const JournalCase& c) {
            row(CaseToJson(c));
            return static_cast<bool>(out);
        }, true);
    });
}

ImportSummary Journal::ImportJsonLines(std::istream& in, const fs::path& sourceName) {
    const auto bad = [&](int line, const Phrase& fault) {
        return JournalError(JournalError::Kind::BadImport, sourceName,
                            Phrased("导入文件 {1} 第 {2} 行有误：{3}；未导入任何记录。", Quoted(sourceName), line, fault),
                            line);
    };

    // Everything is read and checked before the journal is touched.
    const JournalTime now = JournalNow();
    std::vector<std::pair<int, JournalCase>> cases;
    std::string text;
    int line = 0;
    // Lines are read a piece at a time up to a bound, so that an endless source (/dev/zero)
    // or a line no case comes near is refused instead of filling the memory.
    std::string piece(std::size_t{64} << 10, '\0');
    while (true) {
        text.clear();
        bool any = false;  // something of a line was read, its end or a character
        while (true) {
            in.getline(piece.data(), static_cast<std::streamsize>(piece.size()));
            const std::size_t got = static_cast<std::size_t>(in.gcount());
            if (in.fail() && !in.eof() && got > 0) {
                // The piece filled before the line's end: the line goes on.
                text.append(piece.data(), got);
                in.clear();
                any = true;
                if (text.size() > kMaxImportLineBytes) {
                    throw bad(line + 1, Phrased("一行超过 {1} MiB，不是导出的记录", kMaxImportLineBytes / (1 << 20)));
                }
                continue;
            }
            // gcount counts the line end it took; a last line without one ends at the input's
            // end.
            const bool ended = !in.eof() && !in.fail();
            text.append(piece.data(), ended ? got - 1 : got);
            any = any || got > 0;
            break;
        }
        if (!any) {
            break;
        }
        if (text.size() > kMaxImportLineBytes) {
            throw bad(line + 1,
                      Phrased("一行超过 {1} MiB，不是导出的记录", kMaxImportLineBytes / (1 << 20)));
        }
        ++line;
        if (line == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) {
            text.erase(0, 3);
        }
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        if (Trimmed(text).empty()) {
            continue;
        }
        const ordered_json j = ordered_json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            throw bad(line, Phrased("不是有效的 JSON"));
        }
        JournalCase c;
        try {
            c = CaseFromJson(j, now);
        } catch (const CaseJsonFault& e) {
            throw bad(line, e.phrase());
        }
        if (const auto fault = Normalise(c, now)) {
            throw bad(line, *fault);
        }
        cases.emplace_back(line, std::move(c));
    }
    if (in.bad() || (in.fail() && !in.eof())) {
        throw JournalError(JournalError::Kind::BadImport, sourceName,
                           Phrased("无法读取导入文件 {1}；未导入任何记录。", Quoted(sourceName)));
    }

    return Guarded(m_impl->file, [&] {
        ImportSummary summary;
        sqlite::Transaction t(m_impl->db);
        sqlite::Statement s = m_impl->db.Prepare(kInsert);
        sqlite::Statement kept = m_impl->db.Prepare(
            "SELECT frozen_at IS NOT NULL, judgement, judgement_history FROM cases WHERE id = ?1");
        sqlite::Statement buried = m_impl->db.Prepare(
            "SELECT frozen_at, judgement, judgement_at, judgement_history FROM deleted_cases "
            "WHERE id = ?1");
        sqlite::Statement unbury = m_impl->db.Prepare("DELETE FROM deleted_cases WHERE id = ?1");
        for (const auto& [line, c] : cases) {
            // A kept case's frozen judgement is never written over, nor its versions.
            kept.Bind(1, c.id);
            const bool frozen = kept.Step() && kept.Int(0) != 0;
            const bool changes = frozen && (kept.Text(1) != c.judgement.text ||
                                            kept.Text(2) != HistoryText(c.judgementHistory));
            kept.Reset();
            if (changes) {
                summary.refused.push_back({line, c.id});
                continue;
            }
            // A case deleted with its judgement frozen comes back only as it was frozen.
            buried.Bind(1, c.id);
            const bool deleted = buried.Step();
            const bool forged =
                deleted && (!c.frozenAt || Millis(*c.frozenAt) != buried.Int(0) ||
                            c.judgement.text != buried.Text(1) ||
                            Millis(c.judgement.at) != buried.Int(2) ||
                            HistoryText(c.judgementHistory) != buried.Text(3));
            buried.Reset();
            if (forged) {
                summary.refused.push_back({line, c.id, true});
                continue;
            }
            BindCase(s, c);
            s.Run();
            s.Reset();
            if (sqlite3_changes(m_impl->db.handle()) > 0) {
                ++summary.added;
                if (deleted) {
                    unbury.Bind(1, c.id);
                    unbury.Run();
                    unbury.Reset();
                }
            } else {
                ++summary.skipped;
            }
        }
        t.Commit();
        return summary;
    });
}

}  // namespace meihua
