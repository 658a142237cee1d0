#pragma once
// The analytic sections of a dossier read once for the search windows: the rows in code order
// (SEC_N1, SEC_N2, SEC_N3), the tree they form in the hierarchical structure, the codes offered
// at each level and the typed-code lookup. A tree node keeps its code apart from its display
// text, so a code holding " - " or "-" comes back whole.

#include <QString>

#include <vector>

struct TSectionAnalytique {
    QString N1, N2, N3, Libelle;
};

// BDD empty or "DB_D_COMPTA": the accounting data module's cached SECTION_ANA; another alias:
// that database, read through one ordered query.
std::vector<TSectionAnalytique> LireSectionsAnalytiques(const QString& BDD);

struct TNoeudSection {
    int Niveau = 1;      // 1 for a root
    int Parent = -1;     // index of the parent node, -1 for a root
    QString Code;        // the section's own code at its level
    QString Texte;       // "code - label"
};

// The nodes in tree order (each parent before its children), levels beyond Niveaux left out.
// A row of level k whose parent row is missing is skipped, as no node can hold it.
std::vector<TNoeudSection> ArbreSectionsAnalytiques(const std::vector<TSectionAnalytique>& Sections, int Niveaux);

// The codes of a node and its ancestors, level 1 first (always three, blanks below the node).
std::vector<QString> CodesNoeud(const std::vector<TNoeudSection>& Arbre, int Noeud);

// The first node, in tree order, whose ancestors' codes and its own joined begin with Tape; -1
// when none does or Tape is empty.
int NoeudTape(const std::vector<TNoeudSection>& Arbre, const QString& Tape);

struct TCodeLibelle {
    QString Code, Libelle;
};

// The codes offered at level Niveau: hierarchically those under N1 (level 2) or N1, N2 (level 3);
// otherwise every code of that level. Blank codes are left out, each code once.
std::vector<TCodeLibelle> CodesNiveauAnalytique(const std::vector<TSectionAnalytique>& Sections, int Niveau, bool Hierarchique,
                                               const QString& N1 = QString(), const QString& N2 = QString());

// A row with exactly these three codes exists.
bool SectionExiste(const std::vector<TSectionAnalytique>& Sections, const QString& N1, const QString& N2, const QString& N3);
