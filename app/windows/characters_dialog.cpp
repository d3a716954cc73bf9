/*
 * Drives casting by characters from the window. CastByCharacters runs the cast and shows a warning
 * when it fails. Where the cast reports ambiguities, AskAmbiguities asks them all in one modal
 * dialog, appends the answers to the request's characters options, and the cast runs again, for up
 * to four rounds. AskCharacterCorrections lays out what each character counted in a table, with an
 * editable form, stroke count or tone depending on the rule. It returns the options extended only
 * by values that differ from the cast, plus the revisions a recount with them yields. The helpers
 * read stroke counts and one-character splits through the Han data and the characters rule itself.
 */
#include "app/windows/characters_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>
#include <vector>

#include "app/widgets/window_size.h"
#include "characters/han_data.h"

namespace meihua {

namespace {

// ToneList stores position plus one as each item's data, so this order fixes which tone number
// each name yields: position 0 gives tone 1, position 3 gives tone 4.
constexpr std::array<const char*, 4> kToneNames = {
    QT_TRANSLATE_NOOP("CharactersDialog", "平声（1）"),
    QT_TRANSLATE_NOOP("CharactersDialog", "上声（2）"),
    QT_TRANSLATE_NOOP("CharactersDialog", "去声（3）"),
    QT_TRANSLATE_NOOP("CharactersDialog", "入声（4）")};
// Upper bound of every stroke box in both dialogs; it is the same limit the BadCorrection sentence
// names.
constexpr int kMaxStrokes = 200;
// More rounds of questions than any text needs: a chosen form can make the split of a single
// character unknown, which is asked in the next round.
constexpr int kQuestionRounds = 4;

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The first code point of a UTF-8 text, or 0.
char32_t FirstCodePoint(const std::string& utf8) {
    // Decoding to a QString first makes a multi-byte UTF-8 character come out of toUcs4 as a
    // single code point; an empty text gives 0 rather than reading past the end.
    const QString text = Text(utf8);
    return text.isEmpty() ? 0 : text.toUcs4().value(0);
}

int StrokesOf(const std::string& form) {
    // Zero when the character is unknown to the Han data; StrokesBox raises such a value to 1.
    const std::optional<HanFacts> facts = LookUpHan(FirstCodePoint(form));
    return facts ? facts->strokes : 0;
}

// The split of `form` (one character) as the rule counts it written so, or its strokes
// halved where the rule does not know it.
SplitCounts SplitOfForm(const std::string& form) {
    // The split is counted as written, so it belongs to exactly this form and not to a traditional
    // form the settings might substitute; the hour number 0 is passed because only the split is
    // read.
    CharactersOptions asWritten;
    asWritten.strokeBasis = StrokeBasis::AsWritten;
    const CharactersCast cast = CharactersCastNumbers(form, 0, asWritten);
    if (cast.split) {
        return *cast.split;
    }
    // Fallback halving: 15 strokes give left 7 and right 8. An unknown character (0 strokes) is
    // lifted to 2, giving 1 and 1, which keeps both boxes within their range of 1 to 200.
    const int total = std::max(2, StrokesOf(form));
    return {.left = total / 2, .right = total - total / 2};
}

// 「髮」（共 15 画）左右两部分的笔画：
QString SplitQuestion(const std::string& form) {
    return QCoreApplication::translate("CharactersDialog", "「%1」（共 %2 画）左右两部分的笔画：")
        .arg(Text(form))
        .arg(StrokesOf(form));
}

QString FormChoice(const std::string& form) {
    return QCoreApplication::translate("CharactersDialog", "%1（%2 画）")
        .arg(Text(form))
        .arg(StrokesOf(form));
}

// The item data is the tone number 1 to 4. A tone outside that range, including 0 for not known,
// selects the first item.
QComboBox* ToneList(QWidget* parent, int tone) {
    auto* list = new QComboBox(parent);
    for (std::size_t i = 0; i < kToneNames.size(); ++i) {
        list->addItem(QCoreApplication::translate("CharactersDialog", kToneNames[i]),
                      static_cast<int>(i + 1));
    }
    list->setCurrentIndex(tone >= 1 && tone <= 4 ? tone - 1 : 0);
    return list;
}

QSpinBox* StrokesBox(QWidget* parent, int value, const QString& name) {
    auto* box = new QSpinBox(parent);
    box->setRange(1, kMaxStrokes);
    // Values below 1, such as the 0 StrokesOf gives for an unknown character, start at 1; values
    // above the range are clamped by the spin box.
    box->setValue(std::max(1, value));
    box->setSuffix(QCoreApplication::translate("CharactersDialog", " 画"));
    box->setObjectName(name);
    return box;
}

QDialogButtonBox* Buttons(QDialog& dialog, const QString& acceptText) {
    // OK accepts and Cancel rejects the dialog, so exec() returning Accepted means the OK button,
    // whatever its text says.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(acceptText);
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("CharactersDialog", "取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// One question of the dialog and the controls that hold its answer.
struct Question {
    Ambiguity ambiguity;
    QComboBox* choice = nullptr;
    QSpinBox* left = nullptr;
    QSpinBox* right = nullptr;
};

// Asks what the rule could not decide for `cast`; the answers are added to `options`. False
// when the user cancels.
bool AskAmbiguities(QWidget* parent, const CharactersCast& cast, CharactersOptions& options) {
    // The dialog lives on the stack and owns every control made for it, so the Question pointers
    // stay valid until the answers are read below.
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("CharactersDialog", "汉字起卦"));
    dialog.setObjectName(QStringLiteral("汉字取数询问"));
    auto* form = new QFormLayout(&dialog);
    form->addRow(new QLabel(
        QCoreApplication::translate("CharactersDialog", "以下汉字的取数无法自动确定，请选择：")));
    std::vector<Question> questions;
    for (const Ambiguity& a : cast.ambiguities) {
        // at() throws when an ambiguity names an index outside the counted characters.
        const CountedCharacter& c = cast.characters.at(static_cast<std::size_t>(a.index));
        const QString name = Text(c.character);
        Question q;
        q.ambiguity = a;
        switch (a.kind) {
            case AmbiguityKind::TraditionalForm:
                q.choice = new QComboBox(&dialog);
                q.choice->setObjectName(QStringLiteral("繁体_%1").arg(a.index));
                for (const std::string& choice : a.choices) {
                    q.choice->addItem(FormChoice(choice), Text(choice));
                }
                form->addRow(
                    QCoreApplication::translate("CharactersDialog", "第 %1 字「%2」的繁体：")
                        .arg(a.index + 1)
                        .arg(name),
                    q.choice);
                break;
            case AmbiguityKind::Tone:
                // An unknown tone starts at the first entry, tone 1.
                q.choice = ToneList(&dialog, 1);
                q.choice->setObjectName(QStringLiteral("声调_%1").arg(a.index));
                form->addRow(
                    QCoreApplication::translate("CharactersDialog", "第 %1 字「%2」的声调：")
                        .arg(a.index + 1)
                        .arg(name),
                    q.choice);
                break;
            case AmbiguityKind::Split: {
                // c.form is the form the cast counted, which may differ from the character typed.
                const SplitCounts split = SplitOfForm(c.form);
                q.left = StrokesBox(&dialog, split.left, QStringLiteral("左部笔画"));
                q.right = StrokesBox(&dialog, split.right, QStringLiteral("右部笔画"));
                auto* row = new QHBoxLayout;
                row->addWidget(
                    new QLabel(QCoreApplication::translate("CharactersDialog", "左（上卦）")));
                row->addWidget(q.left);
                row->addWidget(
                    new QLabel(QCoreApplication::translate("CharactersDialog", "右（下卦）")));
                row->addWidget(q.right);
                auto* label = new QLabel(SplitQuestion(c.form));
                label->setObjectName(QStringLiteral("拆字说明"));
                form->addRow(label, row);
                // The split is that of the form counted: a form chosen in this same round
                // brings its own strokes and parts.
                for (const Question& asked : questions) {
                    if (asked.ambiguity.kind != AmbiguityKind::TraditionalForm ||
                        asked.ambiguity.index != a.index) {
                        continue;
                    }
                    QComboBox* forms = asked.choice;
                    // The label is the connection's context, so the connection ends with the
                    // dialog; changing the form rewrites the question and both boxes with that
                    // form's split.
                    QObject::connect(forms, &QComboBox::currentIndexChanged, label,
                                     [forms, label, left = q.left, right = q.right] {
                                         const std::string chosen =
                                             forms->currentData().toString().toStdString();
                                         const SplitCounts split = SplitOfForm(chosen);
                                         label->setText(SplitQuestion(chosen));
                                         left->setValue(split.left);
                                         right->setValue(split.right);
                                     });
                }
                break;
            }
        }
        questions.push_back(q);
    }
    form->addRow(Buttons(dialog, QCoreApplication::translate("CharactersDialog", "起卦")));
    FitToScreen(dialog, dialog.sizeHint());
    // On cancel `options` is left exactly as it came in.
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Answers are appended in question order; forms and tones become corrections by character
    // index, and the single split replaces any split set before.
    for (const Question& q : questions) {
        switch (q.ambiguity.kind) {
            case AmbiguityKind::TraditionalForm: {
                CharacterCorrection c;
                c.index = q.ambiguity.index;
                c.form = q.choice->currentData().toString().toStdString();
                options.corrections.push_back(std::move(c));
                break;
            }
            case AmbiguityKind::Tone: {
                CharacterCorrection c;
                c.index = q.ambiguity.index;
                c.tone = q.choice->currentData().toInt();
                options.corrections.push_back(std::move(c));
                break;
            }
            case AmbiguityKind::Split:
                options.split = SplitCounts{.left = q.left->value(), .right = q.right->value()};
                break;
        }
    }
    return true;
}

// Characters are halved with the extra one going below: 5 characters give an upper part of 2 and a
// lower part of 3. A cast with no rule is described as counted by strokes.
QString RuleText(const CharactersCast& cast) {
    const int n = static_cast<int>(cast.characters.size());
    const QString parts =
        QCoreApplication::translate("CharactersDialog", "前 %1 字为上卦，后 %2 字为下卦")
            .arg(n / 2)
            .arg(n - n / 2);
    switch (cast.rule.value_or(CharactersRule::Strokes)) {
        case CharactersRule::Split:
            return QCoreApplication::translate(
                "CharactersDialog", "一字：左半笔画为上卦，右半笔画为下卦，总笔画取动爻");
        case CharactersRule::Strokes:
            return QCoreApplication::translate("CharactersDialog",
                                               "%1 字按笔画取数：%2，总数取动爻")
                .arg(n)
                .arg(parts);
        case CharactersRule::Tones:
            return QCoreApplication::translate(
                       "CharactersDialog",
                       "%1 字按声调取数（平 1、上 2、去 3、入 4）：%2，总数取动爻")
                .arg(n)
                .arg(parts);
        case CharactersRule::CharacterCount:
            return QCoreApplication::translate("CharactersDialog",
                                               "%1 字按字数取数：%2，字数取动爻")
                .arg(n)
                .arg(parts);
    }
    return {};
}

}  // namespace

// Corrections, split and revisions keep their default values; only the three settings are copied.
CharactersOptions CharactersOptionsFrom(const AppSettings& settings) {
    CharactersOptions options;
    options.strokeBasis =
        settings.strokesAsWritten ? StrokeBasis::AsWritten : StrokeBasis::Traditional;
    options.fourByStrokes = settings.fourCharactersByStrokes;
    options.addHour = settings.addHourToCharacters;
    return options;
}

QString CharactersErrorText(const CharactersCast& cast) {
    switch (cast.error) {
        case CharactersError::None:
        // ValueUnknown gives an empty text, which CastByCharacters reads as no failure and goes on
        // to ask the user.
        case CharactersError::ValueUnknown:
            return {};
        case CharactersError::NoHanCharacter:
            return QCoreApplication::translate("CharactersDialog",
                                               "汉字起卦框中没有汉字，无法起卦，请输入汉字。");
        case CharactersError::TooManyCharacters:
            return QCoreApplication::translate(
                       "CharactersDialog",
                       "输入了 %1 个汉字，汉字起卦最多取 %2 个字，请删减后再起卦。")
                .arg(cast.hanCount)
                .arg(kMaxCastCharacters);
        case CharactersError::BadCorrection:
            return QCoreApplication::translate(
                "CharactersDialog", "校正的取数不合规则（笔画 1 至 200，声调 1 至 4），未能起卦。");
    }
    return {};
}

// `request` is a copy, so answers appended to request.characters in one round are in force for the
// next RunCast without touching the caller's request.
std::optional<CastOutcome> CastByCharacters(QWidget* parent, CastRequest request,
                                            const CastTime& now) {
    for (int round = 0; round < kQuestionRounds; ++round) {
        CastOutcome outcome = RunCast(request, now);
        // The outcome's characters cast is dereferenced without a check.
        const CharactersCast& cast = *outcome.characters;
        if (const QString error = CharactersErrorText(cast); !error.isEmpty()) {
            QMessageBox::warning(
                parent, QCoreApplication::translate("CharactersDialog", "汉字起卦"), error);
            return std::nullopt;
        }
        if (cast.ambiguities.empty()) {
            return outcome;
        }
        // The answers are appended to request.characters, so the next loop iteration casts with
        // them.
        if (!AskAmbiguities(parent, cast, request.characters)) {
            return std::nullopt;
        }
    }
    return std::nullopt;  // answers that never settle the rule; not reached with the table's data
}

std::optional<CharactersOptions> AskCharacterCorrections(QWidget* parent,
                                                         const CastOutcome& outcome) {
    const CharactersCast& cast = *outcome.characters;
    // A cast with no rule is shown as counted by strokes, the same default RuleText uses.
    const CharactersRule rule = cast.rule.value_or(CharactersRule::Strokes);
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("CharactersDialog", "校正字数"));
    dialog.setObjectName(QStringLiteral("校正字数"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(RuleText(cast)));
    if (!cast.ignored.empty()) {
        layout->addWidget(
            new QLabel(QCoreApplication::translate("CharactersDialog", "未计入（非汉字）：%1")
                           .arg(Text(cast.ignored))));
    }

    const int n = static_cast<int>(cast.characters.size());
    // Three columns: the character, the form counted, and its count (strokes, tone or a fixed
    // text).
    auto* table = new QTableWidget(n, 3, &dialog);
    table->setObjectName(QStringLiteral("各字取数"));
    table->setAccessibleName(QCoreApplication::translate("CharactersDialog", "各字取数"));
    table->setHorizontalHeaderLabels(
        {QCoreApplication::translate("CharactersDialog", "字"),
         QCoreApplication::translate("CharactersDialog", "取形"),
         rule == CharactersRule::Tones ? QCoreApplication::translate("CharactersDialog", "声调")
                                       : QCoreApplication::translate("CharactersDialog", "笔画")});
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One slot per row in each vector; a slot stays null where that row has no form list or no
    // editable count.
    std::vector<QComboBox*> forms(static_cast<std::size_t>(n), nullptr);
    std::vector<QWidget*> counts(static_cast<std::size_t>(n), nullptr);
    // A choice of form changes the count only when strokes are counted, so other rules show the
    // form as plain text.
    const bool strokesCount = rule == CharactersRule::Strokes || rule == CharactersRule::Split;
    for (int i = 0; i < n; ++i) {
        const CountedCharacter& c = cast.characters[static_cast<std::size_t>(i)];
        table->setItem(i, 0, new QTableWidgetItem(Text(c.character)));
        std::vector<char32_t> choices = TraditionalForms(FirstCodePoint(c.character));
        if (strokesCount && !choices.empty()) {
            // The typed character itself is offered last, so the user can count it as written;
            // findData below drops it when it is already among the forms.
            choices.push_back(FirstCodePoint(c.character));  // counting it as written
            auto* list = new QComboBox;
            list->setObjectName(QStringLiteral("取形_%1").arg(i));
            for (const char32_t form : choices) {
                const QString text = QString::fromUcs4(&form, 1);
                if (list->findData(text) < 0) {
                    list->addItem(FormChoice(text.toStdString()), text);
                }
            }
            // Selects the form the cast counted; if it is not in the list, findData gives -1 and
            // the first entry is selected.
            list->setCurrentIndex(std::max(0, list->findData(Text(c.form))));
            forms[static_cast<std::size_t>(i)] = list;
            table->setCellWidget(i, 1, list);
        } else {
            table->setItem(i, 1, new QTableWidgetItem(Text(c.form)));
        }
        if (rule == CharactersRule::Strokes) {
            auto* box = StrokesBox(nullptr, c.strokes, QStringLiteral("取数_%1").arg(i));
            counts[static_cast<std::size_t>(i)] = box;
            table->setCellWidget(i, 2, box);
            if (QComboBox* list = forms[static_cast<std::size_t>(i)]) {
                // A newly chosen form brings its own strokes.
                QObject::connect(list, &QComboBox::currentIndexChanged, box, [list, box] {
                    // The box takes the strokes of the newly chosen form; 0 for an unknown form
                    // becomes the box minimum of 1.
                    box->setValue(StrokesOf(list->currentData().toString().toStdString()));
                });
            }
        } else if (rule == CharactersRule::Tones) {
            QComboBox* tones = ToneList(nullptr, c.tone);
            tones->setObjectName(QStringLiteral("取数_%1").arg(i));
            counts[static_cast<std::size_t>(i)] = tones;
            table->setCellWidget(i, 2, tones);
        } else {
            // Under the split rule the character's strokes are shown read-only; under the
            // character-count rule every character counts 1.
            table->setItem(i, 2,
                           new QTableWidgetItem(rule == CharactersRule::Split
                                                    ? QString::number(c.strokes)
                                                    : QCoreApplication::translate(
                                                          "CharactersDialog", "1（按字数）")));
        }
    }
    table->resizeColumnsToContents();
    layout->addWidget(table);

    QSpinBox* left = nullptr;
    QSpinBox* right = nullptr;
    // The parts row appears only when the cast produced a split, so `left` being non-null below
    // also means cast.split holds a value.
    if (rule == CharactersRule::Split && cast.split) {
        auto* row = new QHBoxLayout;
        left = StrokesBox(&dialog, cast.split->left, QStringLiteral("左部笔画"));
        right = StrokesBox(&dialog, cast.split->right, QStringLiteral("右部笔画"));
        row->addWidget(new QLabel(QCoreApplication::translate("CharactersDialog", "左部（上卦）")));
        row->addWidget(left);
        row->addWidget(new QLabel(QCoreApplication::translate("CharactersDialog", "右部（下卦）")));
        row->addWidget(right);
        layout->addLayout(row);
        // The first row's form list drives the parts, since the split rule counts a single
        // character.
        if (QComboBox* list = forms.front()) {
            // Another form of the one character brings its own parts.
            QObject::connect(list, &QComboBox::currentIndexChanged, left, [list, left, right] {
                const SplitCounts split = SplitOfForm(list->currentData().toString().toStdString());
                left->setValue(split.left);
                right->setValue(split.right);
            });
        }
    }
    layout->addWidget(new QLabel(
        QCoreApplication::translate("CharactersDialog", "上卦数 %1，下卦数 %2，动爻数 %3")
            .arg(cast.upperSum)
            .arg(cast.lowerSum)
            .arg(cast.movingSum)));
    layout->addWidget(Buttons(dialog, QCoreApplication::translate("CharactersDialog", "重新起卦")));
    FitToScreen(dialog, QSize(360, 420));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }

    // Starts from the request's own options, so corrections from earlier rounds or earlier dialogs
    // stay, and new ones follow them.
    CharactersOptions options = outcome.request.characters;
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        const CountedCharacter& c = cast.characters[static_cast<std::size_t>(i)];
        CharacterCorrection correction;
        correction.index = i;
        if (QComboBox* list = forms[static_cast<std::size_t>(i)]) {
            const std::string form = list->currentData().toString().toStdString();
            if (form != c.form) {
                correction.form = form;
            }
        }
        if (auto* box = qobject_cast<QSpinBox*>(counts[static_cast<std::size_t>(i)])) {
            // The count is compared with what the chosen form would count, not with the old count.
            // If a character counted 12 strokes and the user picks a form of 15, the box follows
            // to 15, equals `expected`, and only the form is recorded.
            const int expected = correction.form ? StrokesOf(*correction.form) : c.strokes;
            if (box->value() != expected) {
                correction.count = box->value();
            }
        } else if (auto* tones = qobject_cast<QComboBox*>(counts[static_cast<std::size_t>(i)])) {
            if (tones->currentData().toInt() != c.tone) {
                correction.count = tones->currentData().toInt();
            }
        }
        // A row the user left as it was adds no correction.
        if (correction.form || correction.count) {
            options.corrections.push_back(std::move(correction));
            changed = true;
        }
    }
    if (left != nullptr &&
        (left->value() != cast.split->left || right->value() != cast.split->right)) {
        options.split = SplitCounts{.left = left->value(), .right = right->value()};
        changed = true;
    }
    // Changing nothing gives the same empty result as cancelling, so the caller does not cast
    // again.
    if (!changed) {
        return std::nullopt;
    }
    // What the user changed, kept with the case so that its report says so.
    const CharactersCast recounted =
        CharactersCastNumbers(outcome.request.text, outcome.computation.hourNumber, options);
    for (CountRevision& revision : CountRevisions(cast, recounted)) {
        options.revisions.push_back(std::move(revision));
    }
    return options;
}

}  // namespace meihua
