/*
 * Removes the viewer's downloaded files and builds the name of a stored document from a mask.
 * NommerDocument ties the naming together: LireMasquesJournal fetches the name and date masks, and
 * AppliquerMasqueNomDocument fills them using only its arguments. The masks come from the tables
 * JOURNAL and CABINET_PARAMETRE, which must be open to be used; otherwise the missing mask stays
 * empty.
 */
#include "U_PaniereGED.h"

#include "D_BDDCompta.h"
#include "U_UtilsGestion_Acces.h"
#include "U_ZUBFormater.h"

#include <QFile>

void TCacheListeDocumentPaniere::SupprimerDocumentTemp()
{
    for (int i = 0; i < ListeDocument.Count(); ++i) {
        // An empty path means no local copy. The result of the removal is ignored, so a file
        // already gone does not stop the loop.
        const QString fichier = ListeDocument.Item(i).CheminFic;
        if (!fichier.isEmpty()) QFile::remove(fichier);
    }
}

void LireMasquesJournal(const QString& JnlCode, QString& MasquePiece, QString& MasqueDate)
{
    // Cleared first so that the early return for an unknown journal gives two empty masks, not the
    // caller's old values.
    MasquePiece.clear();
    MasqueDate.clear();
    TDataModuleBDDCompta& compta = DataModuleBDDCompta();
    TZUBTable& journaux = compta.TableJOURNAL();
    if (!journaux.Active() || !journaux.FindKey({Variant(JnlCode)})) return;
    MasquePiece = journaux.FieldByName(QStringLiteral("JNL_MASQ_PIECE")).AsString();
    MasqueDate = journaux.FieldByName(QStringLiteral("JNL_MASQ_DATE")).AsString();
    TZUBTable& cabinet = compta.TableCABINET_PARAMETRE();
    if (!cabinet.Active() || cabinet.IsEmpty()) return;
    // Each mask falls back on its own: a journal with a name mask but no date mask keeps the first
    // and takes only the firm's second.
    if (MasquePiece.isEmpty()) MasquePiece = cabinet.FieldByName(QStringLiteral("CAB_MASQ_PIECE")).AsString();
    if (MasqueDate.isEmpty()) MasqueDate = cabinet.FieldByName(QStringLiteral("CAB_MASQ_DATE")).AsString();
}

QString AppliquerMasqueNomDocument(const QString& Masque, const QString& MasqueDate, const QString& Piece,
                                   const QString& Facture, const QString& Tiers, const QString& Jnl, const QString& CptLib,
                                   const QString& Dossier, int Annee, int Mois, int Jour, Currency TTC, QChar Monnaie,
                                   const QString& NomDoc)
{
    QString resultat = Masque.trimmed();
    if (resultat.isEmpty()) return QStringLiteral("[NOM_DOC]");
    // Without a document name the marker is left in the text for the caller to deal with.
    if (!NomDoc.isEmpty()) resultat.replace(QStringLiteral("[NOM_DOC]"), NomDoc);
    // Day and month are padded to two digits: mask "JJ-MM-AAAA" with 5, 3 and 2024 gives
    // "05-03-2024".
    const QString date = QString(MasqueDate)
                             .replace(QStringLiteral("JJ"), QStringLiteral("%1").arg(Jour, 2, 10, QLatin1Char('0')))
                             .replace(QStringLiteral("MM"), QStringLiteral("%1").arg(Mois, 2, 10, QLatin1Char('0')))
                             .replace(QStringLiteral("AAAA"), QStringLiteral("%1").arg(Annee, 4));
    // The name carries the amount without its sign, so -12.50 and 12.50 read the same.
    const Currency montant = TTC < Currency() ? -TTC : TTC;
    const QString ttc = ZUBFormater::Nombre(montant.ToDouble(), ztcMonnetaire) + u' ' + Monnaie;
    const std::pair<const char*, QString> remplacements[] = {
        {"[DATE]", date},     {"[PIECE]", Piece},    {"[FACTURE]", Facture},          {"[TIERS]", Tiers},     {"[JNL]", Jnl},
        {"[TTC]", ttc},       {"[CPT_LIB]", CptLib}, {"[DOSSIER]", Dossier},          {"[EXERCICE]", QString::number(Annee)},
    };
    // The marks are replaced one after the other, so a value that itself contains a later mark has
    // it replaced too. [EXERCICE] receives the document's year.
    for (const auto& [marque, valeur] : remplacements) resultat.replace(QString::fromLatin1(marque), valeur);
    return resultat;
}

QString NommerDocument(const QString& JnlCode, const QString& Piece, const QString& Facture, const QString& Tiers,
                       const QString& CptLib, TDateTime DateDoc, Currency TTC, const QString& CodeMonnaie,
                       const QString& NomDoc)
{
    QString masque, masqueDate;
    LireMasquesJournal(JnlCode, masque, masqueDate);
    // Only the first character of the currency code is used, "EUR" giving 'E', which is also the
    // default for an empty code.
    const QChar monnaie = CodeMonnaie.isEmpty() ? QChar(u'E') : CodeMonnaie.at(0);
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(DateDoc, annee, mois, jour);
    return AppliquerMasqueNomDocument(masque, masqueDate, Piece, Facture, Tiers, JnlCode, CptLib, CodeDossier(), annee, mois,
                                      jour, TTC, monnaie, NomDoc);
}
