#include "platform/ui/FilterValidator.h"

namespace zefo {

FilterValidator::FilterValidator(std::string_view set, QObject* parent) : QValidator(parent)
{
    for (std::size_t i = 0; i < set.size(); ++i) {
        const auto first = static_cast<unsigned char>(set[i]);
        if (i + 2 < set.size() && set[i + 1] == '-') {
            const auto last = static_cast<unsigned char>(set[i + 2]);
            for (unsigned c = first; c <= last; ++c)
                m_set.set(c);
            i += 2;
        } else {
            m_set.set(first);
        }
    }
}

QValidator::State FilterValidator::validate(QString& input, int& pos) const
{
    (void)pos;
    for (const QChar c : input)
        if (!admits(c))
            return Invalid;
    return Acceptable;
}

} // namespace zefo
