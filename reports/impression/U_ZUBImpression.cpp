/*
 * Hands print settings over by reading the source into a TPeripheriqueImpression value and storing
 * or applying it on the destination. Failures go through Signaler, which logs and shows one
 * message; the two overloads that start from a printer then raise that message, while the one
 * between reports stops there. A caller of the latter therefore gets no sign of failure in code.
 */
#include "U_ZUBImpression.h"

#include "InterfaceUtilisateur.h"
#include "U_EtatBandes.h"
#include "U_Impression.h"
#include "U_ReglagesImpression.h"
#include "U_ZUBLog.h"

#include <QPrinter>

namespace {

QString MessageErreur(const QString& Operation, const QString& Erreur)
{
    return QStringLiteral("Erreur lors de la lecture des informations de l'imprimante ! (%1 : \"%2\")").arg(Operation, Erreur);
}

// Logged and shown in an error dialog; the message is returned for a caller that raises it.
QString Signaler(const QString& Operation, const QString& Erreur)
{
    const QString message = MessageErreur(Operation, Erreur);
    ZUBLog::Signaler(message);
    AfficherMessage(message, mtError, {mbOK});
    return message;
}

} // namespace

void ZUBImpression::TransfererParamImpression(const QPrinter& PrinterSrc, QPrinter& PrinterDst)
{
    ZUBLog::Ecrire(QStringLiteral("TransfererParamImpression"));
    TPeripheriqueImpression::Lire(PrinterSrc).Appliquer(PrinterDst);
    PrinterDst.setCopyCount(PrinterSrc.copyCount());
    // QPrinter keeps its former queue when given a name it does not know, so comparing the names
    // afterwards tells whether the device was taken.
    if (PrinterDst.printerName() == PrinterSrc.printerName()) return;
    const QString erreur = QStringLiteral("imprimante \"%1\" introuvable").arg(PrinterSrc.printerName());
    throw EMoteurImpression(ceAutreErreur, Signaler(QStringLiteral("TransfererParamImpression"), erreur));
}

void ZUBImpression::TransfererParamImpression(const QPrinter& PrinterSrc, TEtatBandes& QuickRepDst)
{
    ZUBLog::Ecrire(QStringLiteral("QRReprendreParametres"), QStringLiteral("PrinterSrc, QuickRepDst"));
    TReglagesEtat& dst = QuickRepDst.Impression;
    try {
        const TPeripheriqueImpression peripherique = TPeripheriqueImpression::Lire(PrinterSrc);
        // Checked before the report is touched, so an unknown queue leaves its settings as they
        // were.
        peripherique.Verifier();
        dst.IndexImprimante = PrinterSrc.printerName();
        dst.Imprimante = peripherique;  // the report's printer, prepared from now on
        dst.Copies = PrinterSrc.copyCount();
    } catch (const Exception& e) {
        throw EMoteurImpression(ceAutreErreur, Signaler(QStringLiteral("QRReprendreParametres(Printer)"), e.Message()));
    }
}

void ZUBImpression::TransfererParamImpression(const TEtatBandes& QuickRepSrc, TEtatBandes& QuickRepDst)
{
    ZUBLog::Ecrire(QStringLiteral("QRReprendreParametres"), QStringLiteral("QuickRepSrc, QuickRepDst"));
    const TReglagesEtat& src = QuickRepSrc.Impression;
    TReglagesEtat& dst = QuickRepDst.Impression;
    try {
        // Raised only to reach the handler below, which logs and shows it. This test also protects
        // the use of the optional device on the next line, and both checks come before the first
        // assignment.
        if (!src.ImprimantePreparee()) throw EPrinter(QStringLiteral("QRReprendreParametres : édition source non préparée !"));
        src.Imprimante->Verifier();
        dst.IndexImprimante = src.IndexImprimante;
        dst.Papier = src.Papier;
        QuickRepDst.Orientation = QuickRepSrc.Orientation;
        dst.Copies = src.Copies;
        dst.Bac = src.Bac;
        dst.PremierePage = src.PremierePage;
        dst.DernierePage = src.DernierePage;
        // Copying the device is also what makes the destination count as prepared, so it can serve
        // as a source in turn.
        dst.Imprimante = src.Imprimante;
    } catch (const Exception& e) {
        // The report keeps what it had taken before the error.
        Signaler(QStringLiteral("QRReprendreParametres"), e.Message());
    }
}
