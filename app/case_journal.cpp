#include "app/case_journal.h"

#include "journal/cast_case.h"

namespace meihua {

CaseJournal::CaseJournal(std::function<void(const QString&)> tell) : m_tell(std::move(tell)) {}

Journal* CaseJournal::Get() {
    if (!m_opened) {
        m_opened = true;
        const std::filesystem::path file = JournalPath();
        try {
            m_journal.emplace(file);
        } catch (const JournalError& e) {
            Fail(QString::fromStdString(e.what()));
        } catch (const std::exception&) {
            Fail(QStringLiteral("起卦记录文件 %1 无法打开，本次不记录起卦。")
                     .arg(QString::fromStdString(file.string())));
        }
    }
    return m_journal ? &*m_journal : nullptr;
}

std::optional<JournalCase> CaseJournal::Record(const CastOutcome& outcome) {
    std::optional<JournalCase> kept;
    Run([&](Journal& journal) { kept = journal.Add(CaseOfOutcome(outcome)); });
    return kept;
}

bool CaseJournal::Run(const std::function<void(Journal&)>& action) {
    Journal* journal = Get();
    if (journal == nullptr) {
        return false;
    }
    try {
        action(*journal);
        return true;
    } catch (const JournalError& e) {
        Fail(QString::fromStdString(e.what()));
    } catch (const std::exception&) {
        Fail(QStringLiteral("起卦记录文件 %1 写入失败。")
                 .arg(QString::fromStdString(journal->file().string())));
    }
    return false;
}

void CaseJournal::Fail(const QString& sentence) {
    if (!m_problem.isEmpty()) {
        return;  // the user has heard once
    }
    m_problem = sentence;
    if (m_tell) {
        m_tell(sentence);
    }
}

}  // namespace meihua
