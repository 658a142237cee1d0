// The default display of entry-check results and the small SQL forms of the entries unit.

#include "U_GenEcrSuppression.h"

#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

namespace {

// Turns the result code of an entry check into a message box and, for questions, lets the user's
// answer change that code. AfficherErreurEcriture uses the code as a direct index into
// MessagesErreur, and the row's kind picks the dialog's type and buttons. Only a Yes sets the
// caller's variable to eeOk, which TGenererEcriture::SignalerErreur hands back as leave to go on.
enum TGenreMessage { gmRien, gmErreur, gmAvertissement, gmQuestion };

struct TMessageErreur {
    TGenreMessage Genre;
    const char* Texte;
};

// In the order of TErreurEcriture.
constexpr TMessageErreur MessagesErreur[] = {
    {gmRien, ""},
    {gmErreur, "Erreur lors de l'écriture sur disque !"},
    {gmQuestion, "Compte client dans un journal d'achat ! Etes-vous sûr ?"},
    {gmQuestion, "Compte fournisseur dans un journal de vente ! Etes-vous sûr ?"},
    {gmQuestion, "Journal d'achat avec crédit du compte fournisseur à 0 ! Etes-vous sûr ?"},
    {gmQuestion, "Journal de trésorerie avec crédit du compte client à 0 ! Etes-vous sûr ?"},
    {gmQuestion, "Journal de vente avec débit du compte client à 0 ! Etes-vous sûr ?"},
    {gmQuestion, "Journal de trésorerie avec débit du compte fournisseur à 0 ! Etes-vous sûr ?"},
    {gmAvertissement, "Débit différent du crédit !"},
    {gmQuestion, "TVA supérieure au hors taxe ! Etes-vous sûr ?"},
    {gmAvertissement, "La date du passage d'écriture ne peut pas être inférieure à la date de début d'exercice !"},
    {gmAvertissement, "La date de l'écriture ne peut être inférieure à la date d'édition définitive !"},
    {gmAvertissement, "Passage d'écriture supérieure à N+1 interdite !"},
    {gmQuestion, "Passage d'écriture en N+1 ! Etes-vous sûr ?"},
    {gmAvertissement, "Date incorrecte !"},
    {gmAvertissement, "L'écriture ne comporte aucune ligne !"},
    {gmRien, ""},
    {gmAvertissement, "Saisie d'un collectif interdite !"},
    {gmAvertissement, "Compte non créé !"},
    {gmAvertissement, "Ecriture bloquée !"},
    {gmAvertissement, "Journal bloqué !"},
    {gmRien, ""},
    {gmAvertissement, "Ecriture validée !"},
    {gmAvertissement, "Compte supervisé mais collaborateur non superviseur!"},
    {gmRien, ""},
};
// The rows carry no code, so one added to the enum before eeCptInterdit without its row stops the
// build. The count cannot tell two swapped rows apart: their order is kept by hand.
static_assert(std::size(MessagesErreur) == eeCptInterdit + 1);

} // namespace

void AfficherErreurEcriture(TErreurEcriture& Erreur, QObject* FormAppel)
{
    const int code = static_cast<int>(Erreur);
    // Checked before the table is indexed. A code outside it shows nothing and stays as it was, so
    // the caller still sees a result other than eeOk.
    if (code < 0 || code > eeCptInterdit)
        return;
    const TMessageErreur& message = MessagesErreur[code];
    const QString texte = QString::fromUtf8(message.Texte);
    switch (message.Genre) {
    case gmRien:
        break;
    case gmErreur:
        ZubMessageDlg::Afficher(texte, mtError, {mbOK}, 0, 0, FormAppel);
        break;
    case gmAvertissement:
        ZubMessageDlg::Afficher(texte, mtWarning, {mbOK}, 0, 0, FormAppel);
        break;
    case gmQuestion:
        // Any other answer leaves the code in place, so a refused question counts as an error for
        // the caller, as the warnings do.
        if (ZubMessageDlg::Afficher(texte, mtWarning, mbYesNo, 0, 0, FormAppel) == mrYes)
            Erreur = eeOk;
        break;
    }
}

QString DateSerialSQL(TDateTime D)
{
    return ZUBValSQLJet::LaDate(D);
}
