#include "app/windows/application.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/forms/form_builder.h"
#include "app/forms/forms.h"
#include "app/settings.h"
#include "app/widgets/focus_mark.h"
#include "app/window_language.h"
#include "app/windows/main_window.h"
#include "engine/trigram.h"

namespace meihua {

namespace {

std::string g_programName = "meihua";

// C's stderr rather than std::cerr: the iostreams would set up all their locale facets at
// start-up, in every run, for a message that is rarely written.
void SayOnStandardError(const std::string& line) {
    std::fputs((line + "\n").c_str(), stderr);
    std::fflush(stderr);
}

std::string RunItUnderXvfb() { return "run it under a virtual one: xvfb-run -a " + g_programName; }

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

std::string DisplayInUse() {
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        if (IsSet(name)) {
            return std::string(name) + "=" + std::getenv(name);
        }
    }
    return {};
}

// Fusion, except for the drop-down lists: a list opens as a plain list below its box rather
// than as a menu over it, so that it keeps the height the form asks for; and a closed box
// shows a flat face in its own background colour, where Fusion would draw a gradient lighter
// than that colour.
class AppStyle : public QProxyStyle {
public:
    AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelButtonCommand && qobject_cast<const QComboBox*>(widget)) {
            const bool focused =
                (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
            const QColor outline = focused ? option->palette.highlight().color().darker(125)
                                           : option->palette.window().color().darker(140);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(outline);
            painter->setBrush(option->palette.button());
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    // A box sized to its items (QComboBox::AdjustToContents) has room for the longest of them
    // beside its arrow. Qt measures the items by their ink, which leaves out the blank half
    // of a full-width bracket, and Fusion's size is meant for the list drawn as a menu: the
    // text field came out narrower than the text ("（未分" for （未分）).
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        const auto* combo = qobject_cast<const QComboBox*>(widget);
        if (type != CT_ComboBox || box == nullptr || combo == nullptr ||
            combo->sizeAdjustPolicy() != QComboBox::AdjustToContents) {
            return size;
        }
        int widest = contents.width();
        for (int i = 0; i < combo->count(); ++i) {
            const int icon = combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4;
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)) + icon);
        }
        QStyleOptionComboBox sized = *box;
        sized.rect = QRect(QPoint(0, 0), size);
        const QRect field = subControlRect(CC_ComboBox, &sized, SC_ComboBoxEditField, widget);
        constexpr int kTextMargin = 4;  // the label's own inset within the field
        size.rwidth() += std::max(0, widest + kTextMargin - field.width());
        return size;
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A display that is set but cannot be opened makes Qt stop with a fatal message; turn that
// into one plain line and a failure status, like having no display at all. Qt's own
// messages while it starts (which display it tried, which plugins exist) are dropped.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) {
        SayOnStandardError("meihua: cannot open the display (" + DisplayInUse() + "); " +
                           RunItUnderXvfb());
        std::_Exit(2);
    }
}

}  // namespace

bool HasDisplay() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

void SetUpApplication(QApplication& app) {
    // Only the one language's catalogues are read, and none of the program's for Simplified
    // Chinese: the settings file is a few hundred bytes.
    const Language language = WindowLanguage(LoadSettings().language);
    ApplyLanguage(language);
    // Han characters in the shapes of the language spoken, Simplified unless it is
    // Traditional: left to itself, fontconfig may take the Japanese face of a pan-CJK font
    // outside a Chinese locale. Faces missing here are skipped.
    QFont font = QApplication::font();
    if (language == Language::Traditional) {
        font.setFamilies({font.family(), QStringLiteral("Noto Sans CJK TC"),
                          QStringLiteral("Source Han Sans TC"), QStringLiteral("Noto Sans CJK SC"),
                          QStringLiteral("WenQuanYi Micro Hei"),
                          QStringLiteral("WenQuanYi Zen Hei")});
    } else {
        font.setFamilies({font.family(), QStringLiteral("Noto Sans CJK SC"),
                          QStringLiteral("Source Han Sans SC"),
                          QStringLiteral("WenQuanYi Micro Hei"),
                          QStringLiteral("WenQuanYi Zen Hei")});
    }
    QApplication::setFont(font);
    QApplication::setStyle(new AppStyle);
    QApplication::setPalette(QApplication::style()->standardPalette());
    QApplication::setWindowIcon(WindowIcon(form::MainWindowForm().icon));
    FocusMark::Install(app);
}

int RunApplication(char* programName) {
    g_programName = programName;
    if (!HasDisplay()) {
        SayOnStandardError(
            "meihua: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
            "set); " +
            RunItUnderXvfb());
        return 2;
    }
    // The program takes no command line: Qt sees only the program's name.
    int argc = 1;
    char* argv[] = {programName, nullptr};
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    SetUpApplication(app);

    TrigramTable table;  // the program-wide table, all yin until the first cast fills it
    {
        MainWindow window(table);
        window.exec();
    }
    return 0;
}

}  // namespace meihua
