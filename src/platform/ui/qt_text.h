#pragma once
// Text between the core (std::string) and Qt (QString). Core strings hold UTF-8 (the program's own texts,
// typed text, paths) or, where they come from a document, configuration or option file, that file's
// Latin-1 bytes, kept as they are so that a file read and written again is unchanged (a unit "(±)mm" is the
// byte 0xB1 there). ToQString shows both: a text that is valid UTF-8 is taken as UTF-8, any other as
// Latin-1. Text that the user types goes back into the core as UTF-8.
#include <QString>
#include <QStringDecoder>

#include <string>
#include <string_view>

namespace zefo {

inline QString ToQString(std::string_view text)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    if (!utf8.hasError())
        return decoded;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}
inline std::string ToStdString(const QString& text) { return text.toStdString(); }

// A text shown as it is on a menu item or button, where "&" would mark a mnemonic: each "&" doubled.
inline QString LiteralMenuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// A window's caption as text for labels and printouts: without the modified-marker placeholder "[*]" that
// only the title bar interprets.
inline std::string CaptionText(const QString& windowTitle)
{
    QString caption = windowTitle;
    caption.remove(QStringLiteral("[*]"));
    return caption.toStdString();
}

} // namespace zefo
