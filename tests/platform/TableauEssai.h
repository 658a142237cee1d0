#pragma once
// The dashboard the stand-in stored, read back in the feed's own terms: one line per operation of
// the progress wrapper ("AjouterValeur(code, month, nic, journal, count, due, done, infent, ACS,
// ARS, recipient, amount)"), each value gathered with its follow-up rows, so that the feed's tests
// read what was sent per value while the stored lines show what the platform received.

#include <QHash>
#include <QString>
#include <QStringList>

namespace TableauEssai {

// "Nom=valeur; Nom=valeur" as name -> value.
inline QHash<QString, QString> Proprietes(const QString& Texte)
{
    QHash<QString, QString> proprietes;
    for (const QString& element : Texte.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        proprietes.insert(element.section(u'=', 0, 0), element.section(u'=', 1));
    return proprietes;
}

inline QString Arguments(const QString& Ligne)
{
    return Ligne.mid(Ligne.indexOf(u'(') + 1).chopped(1);
}

inline QString Montant(const QString& Decimal)
{
    return QString::number(Decimal.isEmpty() ? 0.0 : Decimal.toDouble(), 'f', 2);
}

inline QStringList LignesFlux(const QStringList& Stocke)
{
    QStringList lignes;
    for (const QString& ligne : Stocke) {
        const QString membre = ligne.section(u'(', 0, 0);
        const QHash<QString, QString> p = Proprietes(Arguments(ligne));
        if (membre == u"AjouteCodeFamille")
            lignes << QStringLiteral("AjouterFamille(%1, %2, %3, %4)").arg(p["Code"], p["Libelle"], p["Type"], p["SousType"]);
        else if (membre == u"AjouteCode")
            lignes << QStringLiteral("AjouterCode(%1, %2, %3, %4, %5, %6)")
                          .arg(p["CodeFamille"], p["CodeProd"], p["Libelle"], p["Description"], p["NicObligatoire"],
                               p["JournalObligatoire"]);
        else if (membre == u"AjouteValeur")
            lignes << QStringLiteral("AjouterValeur(%1, %2, %3, %4, %5, %6, %7, , 0, 0, , %8)")
                          .arg(p["CodeProd"], p["AAAAMM"], p["Nic"], p["Journal"], p.value(QStringLiteral("NbRealise"), QStringLiteral("0")),
                               p["DatePrevue"], p["DateRealisation"], Montant(p["Montant"]));
        else if (membre == u"AjouteDestinataire" && !lignes.isEmpty()) {
            // The row completes the value just sent: the infent, its state, the recipient.
            const QHash<QString, QString> suivi = Proprietes(Arguments(ligne).section(QStringLiteral(" | "), 1));
            QStringList champs = Arguments(lignes.last()).split(QStringLiteral(", "));
            champs[7] = suivi["idInfent"];
            champs[suivi["TypeSuivi"] == u"1" ? 8 : 9] = suivi["EtatSuivi"];
            champs[10] = suivi["Destinataire"];
            lignes.last() = QStringLiteral("AjouterValeur(") + champs.join(QStringLiteral(", ")) + u')';
        } else if (membre == u"SupprimerValeurs")
            lignes << QStringLiteral("SupprimerValeurs(%1, %2, %3, %4)").arg(p["CodeFamille"], p["CodeProd"], p["Debut"], p["Fin"]);
        else if (membre == u"SupprimerValeur")
            lignes << QStringLiteral("SupprimerValeur(%1)").arg(p["CodeProd"]);
        else
            lignes << ligne;
    }
    return lignes;
}

} // namespace TableauEssai
