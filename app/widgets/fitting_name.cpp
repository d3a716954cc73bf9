#include "app/widgets/fitting_name.h"

#include <vector>

#include "app/window_language.h"
#include "words/shown_names.h"

namespace meihua {

QString FittingHexagramName(const std::string& name, const QFontMetrics& metrics, int width) {
    const std::vector<std::string> forms = ShownHexagramNameForms(name, AppliedLanguage());
    for (const std::string& form : forms) {
        const QString text = QString::fromStdString(form);
        if (metrics.horizontalAdvance(text) <= width) {
            return text;
        }
    }
    return QString::fromStdString(forms.back());
}

}  // namespace meihua
