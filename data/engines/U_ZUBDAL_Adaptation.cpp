/*
 * Rewrites a query in place for the Jet, SQLite or MySQL engine. The first two chain replacements
 * from ZUBAdaptationSQL. The MySQL path applies the Jet2MySQL steps, then isolates the list of a
 * SELECT and aliases columns whose names differ only by their prefix, working by position in the
 * list text.
 */
#include "U_ZUBDAL_Adaptation.h"

#include "SysUtils.h"
#include "U_ZUBAdaptationSQL.h"
#include "U_ZUBDAL.h"

#include <vector>

namespace {

// The parts of a select list cut at its top-level commas, with the position just after each.
struct TPartie {
    QString Texte;
    qsizetype Fin;
};

std::vector<TPartie> PartiesListe(const QString& Liste)
{
    std::vector<TPartie> parties;
    int profondeur = 0;
    qsizetype debut = 0;
    for (qsizetype i = 0; i <= Liste.size(); ++i) {
        // The end of the list closes the last part like a comma, and is tested first so that
        // Liste[i] is never read there. "A.ID, B.ID" gives "A.ID" ending at 4 and " B.ID" ending
        // at 10.
        if (i == Liste.size() || (Liste[i] == u',' && profondeur == 0)) {
            parties.push_back({Liste.mid(debut, i - debut), i});
            debut = i + 1;
        } else if (Liste[i] == u'(') {
            ++profondeur;
        } else if (Liste[i] == u')') {
            --profondeur;
        }
    }
    return parties;
}

QString ApresPoint(const QString& Candidat)
{
    return Candidat.mid(Candidat.indexOf(u'.') + 1);
}

// Gives an alias to every column of the list whose name after its "." another column shares.
QString AliasColonnes(const QString& Liste)
{
    if (!Liste.contains(u'.'))
        return Liste;
    std::vector<TPartie> candidats;
    for (const TPartie& partie : PartiesListe(Liste)) {
        const QString texte = Trim(partie.Texte);
        if (partie.Texte.contains(u'(') || partie.Texte.contains(u')'))
            continue;
        if (texte.contains(u'.') && !texte.contains(QStringLiteral(" AS "), Qt::CaseInsensitive) && !texte.contains(u'*'))
            candidats.push_back({texte, partie.Fin});
    }
    std::vector<TPartie> retenus;
    // Candidates are compared by address, so a column listed twice also counts as shared and both
    // get the same alias.
    for (const TPartie& candidat : candidats)
        for (const TPartie& autre : candidats)
            if (&autre != &candidat && ApresPoint(autre.Texte).compare(ApresPoint(candidat.Texte), Qt::CaseInsensitive) == 0) {
                retenus.push_back(candidat);
                break;
            }
    if (retenus.size() < 2)
        return Liste;
    // "A.ID, B.ID" becomes "A.ID AS 'A.ID', B.ID AS 'B.ID'".
    QString resultat = Liste;
    // From the last, so that the positions of the earlier ones stay right.
    for (auto it = retenus.rbegin(); it != retenus.rend(); ++it)
        resultat.insert(it->Fin, QStringLiteral(" AS '%1'").arg(it->Texte));
    return resultat;
}

} // namespace

void AdapterRequeteJet(QString& Requete)
{
    ZUBAdaptationSQL::RemplacerConditionLike(Requete, false);
    ZUBAdaptationSQL::RemplacerConcat(Requete);
    ZUBAdaptationSQL::RemplacerConditionNull(Requete, false);
}

void AdapterRequeteSQLite(QString& Requete)
{
    ZUBAdaptationSQL::RemplacerConditionLike(Requete, true);
    ZUBAdaptationSQL::RemplacerConditionNull(Requete, false);
}

void AdapterRequeteMySQL(const TZUBDAL& Moteur, QString& Requete, bool Transformer)
{
    // These changes to Requete stay even when a return below skips the aliasing.
    if (Transformer)
        Jet2MySQL::Transformer(Requete);
    if (Moteur.GestionCaractereEchappement())
        Jet2MySQL::GererCaractereEchappement(Requete);
    QString texte = Trim(Requete);
    if (ZUBAdaptationSQL::ExtraireOrdre(texte) != u"SELECT")
        return;
    QString parentheses;
    // Leading parentheses are set aside so that the list can be found, then put back in front of
    // the rebuilt SELECT.
    while (texte.startsWith(u'(')) {
        parentheses += u'(';
        texte = Trim(texte.mid(1));
    }
    const qsizetype blanc = texte.indexOf(u' ');
    texte = blanc < 0 ? QString() : texte.mid(blanc + 1);
    const qsizetype from = texte.indexOf(QStringLiteral(" FROM "), 0, Qt::CaseInsensitive);
    const QString liste = Trim(from < 0 ? texte : texte.left(from));
    const QString avecAlias = AliasColonnes(liste);
    if (avecAlias == liste)
        return;
    // from + 1 skips the blank before FROM, since the pattern supplies its own.
    Requete = QStringLiteral("%1SELECT %2 %3").arg(parentheses, avecAlias, from < 0 ? QString() : texte.mid(from + 1));
}
