// The analytic sections of a dossier as the search windows show them.
#include "U_SectionsAnalytiques.h"

#include "D_BDDCompta.h"
#include "SysUtils.h"
#include "U_UtilsDiversBdd.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

#include <QSet>

#include <algorithm>

namespace {

// A template so that the cached table and the query share one reading. Codes are trimmed because
// the functions below compare them exactly and take an empty code as "no section at this level";
// the label is kept as read.
template <class TJeu>
TSectionAnalytique LireSection(TJeu& Ligne)
{
    return {Trim(Ligne.FieldByName(QStringLiteral("SEC_N1")).AsString()),
            Trim(Ligne.FieldByName(QStringLiteral("SEC_N2")).AsString()),
            Trim(Ligne.FieldByName(QStringLiteral("SEC_N3")).AsString()), Ligne.FieldByName(QStringLiteral("SEC_LIB")).AsString()};
}

// An empty code sorts before any other, which places a parent ahead of its children: (A, -, -),
// (A, B, -), then (A, B, C).
bool AvantDansIndex(const TSectionAnalytique& A, const TSectionAnalytique& B)
{
    if (A.N1 != B.N1) return A.N1 < B.N1;
    if (A.N2 != B.N2) return A.N2 < B.N2;
    return A.N3 < B.N3;
}

const QString& CodeDeNiveau(const TSectionAnalytique& Section, int Niveau)
{
    return Niveau == 1 ? Section.N1 : (Niveau == 2 ? Section.N2 : Section.N3);
}

} // namespace

std::vector<TSectionAnalytique> LireSectionsAnalytiques(const QString& BDD)
{
    std::vector<TSectionAnalytique> sections;
    // This branch moves the cursor of the data module's shared table and leaves it at the end.
    if (Trim(BDD).isEmpty() || BDD == QStringLiteral("DB_D_COMPTA")) {
        TZUBTable& table = DataModuleBDDCompta().TableSECTION_ANA();
        for (table.First(); !table.Eof(); table.Next()) sections.push_back(LireSection(table));
    } else {
        auto requete = CreerRequete(
            BDD, QStringLiteral("SELECT SEC_N1, SEC_N2, SEC_N3, SEC_LIB FROM SECTION_ANA ORDER BY SEC_N1, SEC_N2, SEC_N3"), true);
        for (requete->First(); !requete->Eof(); requete->Next()) sections.push_back(LireSection(*requete));
    }
    // Both engines do not sort blanks alike; the tree needs each parent before its children.
    std::stable_sort(sections.begin(), sections.end(), AvantDansIndex);
    return sections;
}

std::vector<TNoeudSection> ArbreSectionsAnalytiques(const std::vector<TSectionAnalytique>& Sections, int Niveaux)
{
    std::vector<TNoeudSection> arbre;
    // Last root and last level 2 node added. They are indexes because push_back may move the
    // nodes, which would break pointers.
    int n1 = -1, n2 = -1;
    for (const TSectionAnalytique& s : Sections) {
        const QString texte = QStringLiteral(" - ") + s.Libelle;
        if (s.N2.isEmpty() && s.N3.isEmpty() && !s.N1.isEmpty()) {
            arbre.push_back({1, -1, s.N1, s.N1 + texte});
            n1 = int(arbre.size()) - 1;
            // A new root has no level 2 node yet, so the one of the previous root is dropped.
            n2 = -1;
        } else if (!s.N2.isEmpty() && s.N3.isEmpty()) {
            if (Niveaux < 2 || n1 < 0 || arbre[n1].Code != s.N1) continue;
            arbre.push_back({2, n1, s.N2, s.N2 + texte});
            n2 = int(arbre.size()) - 1;
        } else if (!s.N3.isEmpty()) {
            // A skipped level 2 row leaves n2 on an earlier node, so its code and its root's code
            // must both match before the row is attached.
            if (Niveaux < 3 || n2 < 0 || arbre[n2].Code != s.N2 || arbre[arbre[n2].Parent].Code != s.N1) continue;
            arbre.push_back({3, n2, s.N3, s.N3 + texte});
        }
    }
    return arbre;
}

std::vector<QString> CodesNoeud(const std::vector<TNoeudSection>& Arbre, int Noeud)
{
    std::vector<QString> codes(3);
    // Climbs from the node to its root, storing each code at its own level; levels below the node
    // stay empty, and a negative index gives three empty codes.
    for (int n = Noeud; n >= 0; n = Arbre[n].Parent) codes[Arbre[n].Niveau - 1] = Arbre[n].Code;
    return codes;
}

int NoeudTape(const std::vector<TNoeudSection>& Arbre, const QString& Tape)
{
    if (Tape.isEmpty()) return -1;
    for (int i = 0; i < int(Arbre.size()); ++i) {
        const auto codes = CodesNoeud(Arbre, i);
        // With a root A and its child B1, typing "A" finds the root, while "AB" passes over it and
        // finds the child, joined as "AB1".
        if ((codes[0] + codes[1] + codes[2]).startsWith(Tape)) return i;
    }
    return -1;
}

std::vector<TCodeLibelle> CodesNiveauAnalytique(const std::vector<TSectionAnalytique>& Sections, int Niveau, bool Hierarchique,
                                               const QString& N1, const QString& N2)
{
    std::vector<TCodeLibelle> codes;
    QSet<QString> vus;
    for (const TSectionAnalytique& s : Sections) {
        const QString& code = CodeDeNiveau(s, Niveau);
        if (code.isEmpty() || vus.contains(code)) continue;
        if (Hierarchique) {
            // Levels 1 and 2 take only the row of the section itself, not those of its
            // descendants, so the label offered belongs to the code.
            const bool dansNiveau = (Niveau == 1 && s.N2.isEmpty() && s.N3.isEmpty())
                                    || (Niveau == 2 && s.N1 == N1.trimmed() && s.N3.isEmpty())
                                    || (Niveau == 3 && s.N1 == N1.trimmed() && s.N2 == N2.trimmed());
            if (!dansNiveau) continue;
        }
        // Recorded after the parent filter; otherwise a code met under another parent would hide
        // the same code under the right one.
        vus.insert(code);
        codes.push_back({code, s.Libelle});
    }
    // Rows are ordered by N1 first, so codes of levels 2 and 3 gathered across parents come out
    // unsorted. The hierarchical list keeps the row order.
    if (!Hierarchique)
        std::sort(codes.begin(), codes.end(), [](const TCodeLibelle& a, const TCodeLibelle& b) { return a.Code < b.Code; });
    return codes;
}

bool SectionExiste(const std::vector<TSectionAnalytique>& Sections, const QString& N1, const QString& N2, const QString& N3)
{
    // A level 1 section is found by passing blanks for N2 and N3.
    return std::any_of(Sections.begin(), Sections.end(), [&](const TSectionAnalytique& s) {
        return s.N1 == N1.trimmed() && s.N2 == N2.trimmed() && s.N3 == N3.trimmed();
    });
}
