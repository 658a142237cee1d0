#include "U_LignesVoisines.h"

#include "TexteNombre.h"
#include "U_ConseilsImport.h"
#include "U_ReperesDossier.h"
#include "U_ZUBBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QSet>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

const QString LibelleReequilibrage = QStringLiteral("Rééquilibrage d'écriture");

// Keys asked in one statement: a statement stays short whatever the file.
constexpr qsizetype ClesParRequete = 100;

const QString ColonnesLignes = QStringLiteral(
    "SELECT E.ECR_CODE, E.JNL_CODE, E.ECR_ANNEE, E.ECR_MOIS, L.LE_JOUR, L.LE_PIECE, L.CPT_CODE, L.LE_LIB, L.LE_DEB_PIV, "
    "L.LE_CRE_PIV, L.LE_IMPORT FROM ECRITURE E INNER JOIN LIGNE_ECRITURE L ON L.ECR_CODE = E.ECR_CODE WHERE ");

// The entries of the statement's rows, their lines in order.
std::vector<TEcritureVoisine> LireEcritures(TZUBDataBase& Base, const QString& Condition)
{
    std::vector<TEcritureVoisine> ecritures;
    auto lignes = ZUBBdd::CreerRequete(Base, ColonnesLignes + Condition + QStringLiteral(" ORDER BY E.ECR_CODE, L.LE_ORDRE, L.LE_CODE"), true);
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        const qint64 code = lignes->Fields(0).AsLargeInt();
        if (ecritures.empty() || ecritures.back().Code != code) {
            TEcritureVoisine& ecriture = ecritures.emplace_back();
            ecriture.Code = code;
            ecriture.Journal = lignes->Fields(1).AsString().trimmed();
            ecriture.Annee = lignes->Fields(2).AsInteger();
            ecriture.Mois = lignes->Fields(3).AsInteger();
        }
        TLigneVoisine ligne;
        ligne.Jour = lignes->Fields(4).AsInteger();
        ligne.Piece = lignes->Fields(5).AsString().trimmed();
        ligne.Compte = lignes->Fields(6).AsString().trimmed();
        ligne.Libelle = lignes->Fields(7).AsString().trimmed();
        ligne.Debit = lignes->Fields(8).AsCurrency();
        ligne.Credit = lignes->Fields(9).AsCurrency();
        ligne.Import = lignes->Fields(10).AsString().trimmed();
        ligne.Reequilibrage = ligne.Import.isEmpty() && ligne.Libelle == LibelleReequilibrage && ligne.Compte.startsWith(u"471");
        ecritures.back().Lignes << ligne;
    }
    return ecritures;
}

using TCle = std::tuple<QString, int, int, int, QString>;

TCle Cle(const TEcritureVoisine& Ecriture)
{
    return {Ecriture.Journal.toCaseFolded(), Ecriture.Annee, Ecriture.Mois, Ecriture.Jour(), Ecriture.Piece().toCaseFolded()};
}

// The statement's condition for the entries of one key: its journal, date and reference.
QString Condition(const TEcritureVoisine& Ecriture)
{
    const QString piece = Ecriture.Piece().isEmpty()
                              ? QStringLiteral("(L.LE_PIECE = \"\" OR L.LE_PIECE IS NULL)")
                              : QStringLiteral("L.LE_PIECE = %1").arg(ZUBValSQLJet::Texte(Ecriture.Piece()));
    return QStringLiteral("(E.JNL_CODE = %1 AND E.ECR_ANNEE = %2 AND E.ECR_MOIS = %3 AND L.LE_JOUR = %4 AND %5)")
        .arg(ZUBValSQLJet::Texte(Ecriture.Journal), QString::number(Ecriture.Annee), QString::number(Ecriture.Mois),
             QString::number(Ecriture.Jour()), piece);
}

QString Montant(Currency Valeur)
{
    return CurrToStrF(Valeur, ffFixed, 2);
}

QString Sens(const TLigneVoisine& Ligne)
{
    return Ligne.Debit != Currency() ? QStringLiteral("débit %1").arg(Montant(Ligne.Debit))
                                     : QStringLiteral("crédit %1").arg(Montant(Ligne.Credit));
}

QString DecrireLigne(const TLigneVoisine& Ligne)
{
    return QStringLiteral("compte %1, %2, « %3 »").arg(Ligne.Compte, Sens(Ligne), Ligne.Libelle);
}

QString DecrireLigne471(const TLigneVoisine& Ligne)
{
    return Ligne.Debit != Currency() ? QStringLiteral("%1 au débit").arg(Montant(Ligne.Debit))
                                     : QStringLiteral("%1 au crédit").arg(Montant(Ligne.Credit));
}

QString DecrireEcriture(const TEcritureVoisine& Ecriture)
{
    const auto deuxChiffres = [](int Valeur) { return QString::number(Valeur).rightJustified(2, u'0'); };
    const QString date = QStringLiteral("%1/%2/%3").arg(deuxChiffres(Ecriture.Jour()), deuxChiffres(Ecriture.Mois), QString::number(Ecriture.Annee));
    const QString piece = Ecriture.Piece().isEmpty() ? QStringLiteral("sans pièce") : QStringLiteral("pièce %1").arg(Ecriture.Piece());
    return QStringLiteral("l'écriture du journal %1 du %2, %3").arg(Ecriture.Journal, date, piece);
}

bool MemeSens(const TLigneVoisine& A, const TLigneVoisine& B)
{
    return (A.Debit != Currency()) == (B.Debit != Currency());
}

// What a line differs by from an earlier one of its account and side, when only one of its
// amount and label does; empty when neither does (its due date, then, or nothing for a line
// imported before lines kept their identity); null when both do: another line.
QString Difference(const TLigneVoisine& Nouvelle, const TLigneVoisine& Ancienne)
{
    const bool montant = Nouvelle.Debit != Ancienne.Debit || Nouvelle.Credit != Ancienne.Credit;
    const bool libelle = Nouvelle.Libelle != Ancienne.Libelle;
    if (montant && libelle) return QString();
    if (montant) return QStringLiteral("son montant");
    if (libelle) return QStringLiteral("son libellé");
    return QStringLiteral("");
}

// What an earlier entry's 471 lines must become once the amounts the report asks to carry onto
// it are carried: its lines from files, debit less credit, against what its 471 lines balance.
QString ReequilibrerAnterieure(const TEcritureVoisine& Ecriture, Currency Ecart)
{
    QStringList lignes471;
    for (const TLigneVoisine& ligne : Ecriture.Lignes) {
        if (ligne.Reequilibrage) {
            lignes471 << DecrireLigne471(ligne);
            continue;
        }
        Ecart += ligne.Debit - ligne.Credit;
    }
    const QString manque = Ecart > Currency() ? QStringLiteral("%1 au crédit").arg(Montant(Ecart))
                                              : QStringLiteral("%1 au débit").arg(Montant(-Ecart));
    const QString siennes = QStringLiteral("%1 471 « %2 » (%3)")
                                .arg(lignes471.size() > 1 ? QStringLiteral("ses lignes") : QStringLiteral("sa ligne"),
                                     LibelleReequilibrage, lignes471.join(QStringLiteral(", ")));
    if (Ecart == Currency())
        return lignes471.isEmpty() ? QString()
                                   : QStringLiteral("elle est alors équilibrée sans %1 : supprimez-%2 aussi.")
                                         .arg(siennes, lignes471.size() > 1 ? QStringLiteral("les") : QStringLiteral("la"));
    if (lignes471.isEmpty())
        return QStringLiteral("elle ne s'équilibre plus alors : ajoutez-lui une ligne 471 « %1 » de %2.").arg(LibelleReequilibrage, manque);
    return QStringLiteral("elle demande alors %1 sur le compte 471 : remplacez %2 par une ligne de %1.")
        .arg(manque, siennes);
}

// An earlier line of the new entry's neighbours, still free to be the new line's older self.
struct TAncienne {
    const TEcritureVoisine* Ecriture;
    const TLigneVoisine* Ligne;
    bool Prise = false;
};

} // namespace

int TEcritureVoisine::Jour() const
{
    for (const TLigneVoisine& ligne : Lignes)
        if (!ligne.Reequilibrage) return ligne.Jour;
    return Lignes.isEmpty() ? 0 : Lignes.front().Jour;
}

QString TEcritureVoisine::Piece() const
{
    for (const TLigneVoisine& ligne : Lignes)
        if (!ligne.Reequilibrage) return ligne.Piece;
    return QString();
}

TVoisinage LireVoisinage(TZUBDataBase& Base, const TReperesDossier& Reperes, qint32 Numero)
{
    TVoisinage voisinage;
    voisinage.Nouvelles = LireEcritures(
        Base, QStringLiteral("E.ECR_CODE > %1 AND E.ECR_IMPORT = %2").arg(QString::number(Reperes.Ecriture), QString::number(Numero)));
    // The earlier imported entries that hold a line of one of their keys, a bounded batch of keys
    // at a time; then those entries whole, their balancing lines with them.
    std::set<TCle> vues;
    QStringList conditions;
    QSet<qint64> anterieures;
    const auto chercher = [&] {
        if (conditions.isEmpty()) return;
        auto codes = ZUBBdd::CreerRequete(Base,
                                          QStringLiteral("SELECT E.ECR_CODE FROM ECRITURE E INNER JOIN LIGNE_ECRITURE L ON L.ECR_CODE = "
                                                         "E.ECR_CODE WHERE E.ECR_CODE <= %1 AND E.ECR_IMPORT IS NOT NULL AND (%2)")
                                              .arg(QString::number(Reperes.Ecriture), conditions.join(QStringLiteral(" OR "))),
                                          true);
        for (codes->First(); !codes->Eof(); codes->Next()) anterieures.insert(codes->Fields(0).AsLargeInt());
        conditions.clear();
    };
    for (const TEcritureVoisine& ecriture : voisinage.Nouvelles) {
        if (!vues.insert(Cle(ecriture)).second) continue;
        conditions << Condition(ecriture);
        if (conditions.size() == ClesParRequete) chercher();
    }
    chercher();
    QList<qint64> codes(anterieures.cbegin(), anterieures.cend());
    std::sort(codes.begin(), codes.end());
    for (qsizetype debut = 0; debut < codes.size(); debut += ClesParRequete) {
        QStringList liste;
        for (const qint64 code : codes.mid(debut, ClesParRequete)) liste << QString::number(code);
        for (TEcritureVoisine& ecriture : LireEcritures(Base, QStringLiteral("E.ECR_CODE IN (%1)").arg(liste.join(u','))))
            voisinage.Anterieures.push_back(std::move(ecriture));
    }
    return voisinage;
}

QStringList DecrireVoisinage(const TVoisinage& Voisinage, QHash<QString, QVector<int>> LignesFichier, QHash<QString, int> Prises,
                             const QString& Fichier)
{
    std::map<TCle, std::vector<const TEcritureVoisine*>> parCle;
    for (const TEcritureVoisine& ecriture : Voisinage.Anterieures) parCle[Cle(ecriture)].push_back(&ecriture);
    // The earlier lines, each once: those the file's lines found are theirs; the balancing lines apart.
    std::map<TCle, std::vector<TAncienne>> anciennes, anciennes471;
    for (const auto& [cle, ecritures] : parCle)
        for (const TEcritureVoisine* ecriture : ecritures)
            for (const TLigneVoisine& ligne : ecriture->Lignes) {
                if (ligne.Reequilibrage) {
                    anciennes471[cle].push_back({ecriture, &ligne});
                    continue;
                }
                if (auto prise = Prises.find(ligne.Import); prise != Prises.end() && prise.value() > 0) {
                    --prise.value();
                    continue;
                }
                anciennes[cle].push_back({ecriture, &ligne});
            }
    const auto numero = [&LignesFichier](const TLigneVoisine& Ligne) {
        auto lignes = LignesFichier.find(Ligne.Import);
        if (lignes == LignesFichier.end() || lignes->isEmpty()) return 0;
        return lignes->takeFirst();
    };
    QStringList rapport;
    for (const TEcritureVoisine& nouvelle : Voisinage.Nouvelles) {
        const TCle cle = Cle(nouvelle);
        const auto voisines = parCle.find(cle);
        if (voisines == parCle.end()) continue;
        const TEcritureVoisine& premiere = *voisines->second.front();
        std::vector<TAncienne>& libres = anciennes[cle];
        QVector<int> completantes, toutes;
        // The earlier entries whose lines the new ones differ from by their amount, in the order met:
        // the lines and what carrying their amounts changes of its balance (debit less credit).
        std::vector<std::tuple<const TEcritureVoisine*, QVector<int>, Currency>> corrigees;
        const TLigneVoisine* ligne471 = nullptr;
        for (const TLigneVoisine& ligne : nouvelle.Lignes) {
            if (ligne.Reequilibrage) {
                ligne471 = &ligne;
                continue;
            }
            const int n = numero(ligne);
            toutes << n;
            // Its older self: the earlier line of its account and side that differs by one thing only,
            // the one that differs by neither amount nor label first.
            TAncienne* trouvee = nullptr;
            QString difference;
            for (TAncienne& ancienne : libres) {
                if (ancienne.Prise || ancienne.Ligne->Compte.compare(ligne.Compte, Qt::CaseInsensitive) != 0
                    || !MemeSens(ligne, *ancienne.Ligne))
                    continue;
                const QString ecart = Difference(ligne, *ancienne.Ligne);
                if (ecart.isNull()) continue;
                if (!trouvee || (!difference.isEmpty() && ecart.isEmpty())) {
                    trouvee = &ancienne;
                    difference = ecart;
                }
            }
            if (!trouvee) {
                completantes << n;
                continue;
            }
            trouvee->Prise = true;
            if (difference == QStringLiteral("son montant")) {
                auto corrigee = std::find_if(corrigees.begin(), corrigees.end(),
                                             [&trouvee](const auto& C) { return std::get<0>(C) == trouvee->Ecriture; });
                if (corrigee == corrigees.end()) corrigee = corrigees.insert(corrigees.end(), {trouvee->Ecriture, {}, Currency()});
                std::get<1>(*corrigee) << n;
                std::get<2>(*corrigee) += (ligne.Debit - ligne.Credit) - (trouvee->Ligne->Debit - trouvee->Ligne->Credit);
            }
            const QString par = difference.isEmpty() ? (trouvee->Ligne->Import.isEmpty() ? QStringLiteral("rien (la ligne déjà là a été "
                                                                                                          "importée avant que le dossier "
                                                                                                          "ne garde l'identité des lignes)")
                                                                                         : QStringLiteral("son échéance"))
                                                     : difference;
            rapport << QStringLiteral("Ligne %1 du fichier %2 (%3) : elle ne diffère que par %4 de la ligne déjà importée (%5) de "
                                      "%6. Les deux lignes sont maintenant dans le dossier, la nouvelle dans une écriture à part de "
                                      "même journal, date et pièce : gardez la bonne. Si c'est la nouvelle, portez %7 sur la ligne "
                                      "déjà importée ; puis supprimez la nouvelle ligne (avec la nouvelle écriture s'il n'y reste que "
                                      "sa ligne 471).")
                           .arg(QString::number(n), Fichier, DecrireLigne(ligne), par, DecrireLigne(*trouvee->Ligne),
                                DecrireEcriture(*trouvee->Ecriture),
                                difference.isEmpty() ? QStringLiteral("ce qui doit changer") : difference);
        }
        // Carried onto the earlier lines, the new amounts change their entry's balance: its 471 lines
        // follow, or the accountant would leave that entry wrong.
        for (const auto& [ecriture, lignesCorrigees, ecart] : corrigees)
            if (const QString equilibre = ReequilibrerAnterieure(*ecriture, ecart); !equilibre.isEmpty())
                rapport << QStringLiteral("Si vous portez sur %1 %2 %3 du fichier %4, %5")
                               .arg(DecrireEcriture(*ecriture),
                                    lignesCorrigees.size() > 1 ? QStringLiteral("les montants des lignes") : QStringLiteral("le montant de la ligne"),
                                    ConseilsImport::DecrireLignes(lignesCorrigees), Fichier, equilibre);
        if (!completantes.isEmpty())
            rapport << QStringLiteral("Lignes du fichier %1 %2 : elles complètent %3, déjà importée, et forment une écriture à part "
                                      "de même journal, date et pièce.")
                           .arg(Fichier, ConseilsImport::DecrireLignes(completantes), DecrireEcriture(premiere));
        if (!ligne471) continue;
        // The earlier balancing line it cancels: same account, opposite sides, same amount.
        std::vector<TAncienne>& anciens471 = anciennes471[cle];
        const auto compense = std::find_if(anciens471.begin(), anciens471.end(), [ligne471](const TAncienne& Ancienne) {
            return !Ancienne.Prise && Ancienne.Ligne->Compte.compare(ligne471->Compte, Qt::CaseInsensitive) == 0
                   && Ancienne.Ligne->Debit == ligne471->Credit && Ancienne.Ligne->Credit == ligne471->Debit;
        });
        if (compense != anciens471.end()) {
            compense->Prise = true;
            rapport << QStringLiteral("La ligne 471 « %1 » de %2 de la nouvelle écriture et celle de %3 de %4 se compensent : "
                                      "supprimez-les toutes deux.")
                           .arg(LibelleReequilibrage, DecrireLigne471(*ligne471), DecrireLigne471(*compense->Ligne),
                                DecrireEcriture(*compense->Ecriture));
            continue;
        }
        QStringList autres;
        for (const TAncienne& ancien : anciens471)
            if (!ancien.Prise) autres << DecrireLigne471(*ancien.Ligne);
        rapport << QStringLiteral("La nouvelle écriture (%1) a reçu une ligne 471 « %2 » de %3 : elle équilibre les lignes %4 du "
                                  "fichier %5, qui ne s'équilibrent pas seules. %6")
                       .arg(DecrireEcriture(nouvelle), LibelleReequilibrage, DecrireLigne471(*ligne471),
                            ConseilsImport::DecrireLignes(toutes), Fichier,
                            autres.isEmpty() ? QStringLiteral("Aucune ligne 471 de l'écriture déjà importée ne la compense.")
                                             : QStringLiteral("Elle ne compense pas la ligne 471 de l'écriture déjà importée (%1).")
                                                   .arg(autres.join(QStringLiteral(", "))));
    }
    return rapport;
}
