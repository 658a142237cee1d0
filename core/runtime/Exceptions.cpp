#include "Exceptions.h"

#include <execinfo.h>

namespace {

std::shared_ptr<const Exception::Pile> capturerPile()
{
    // One frame more than kept, so that this routine's own frame is skipped.
    void* frames[Exception::TaillePile + 1] = {};
    const int n = backtrace(frames, Exception::TaillePile + 1);
    auto pile = std::make_shared<Exception::Pile>();
    pile->fill(nullptr);
    for (int i = 1; i < n; ++i)
        (*pile)[i - 1] = frames[i];
    return pile;
}

} // namespace

Exception::Exception(const QString& message)
    : FMessage(message), FWhat(message.toStdString()), FPile(capturerPile())
{
}

Exception::~Exception() = default;

void Exception::SetMessage(const QString& message)
{
    FMessage = message;
    FWhat = message.toStdString();
}

const char* Exception::what() const noexcept
{
    return FWhat.c_str();
}

QString Exception::TextePile() const
{
    return TextePile(*FPile);
}

QString Exception::TextePile(const Pile& pile)
{
    QString texte;
    for (void* adresse : pile) {
        if (!adresse)
            break;
        texte += QLatin1Char('$')
               + QString::number(reinterpret_cast<quintptr>(adresse), 16).toUpper().rightJustified(8, QLatin1Char('0'))
               + QLatin1String("\r\n");
    }
    return texte;
}
