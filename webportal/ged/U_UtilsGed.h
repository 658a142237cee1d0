#pragma once
// The request file the document-management program reads ("Demande.xml") and the answers it
// writes back: elements, typed parameters, actions, the entries read from answers and the
// document-store documents they describe. Every value is escaped when the element is written, so
// a value holding "<" or "&" can never break the request.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

enum class TValTypeMAJ { vtmCreerModif, vtmCreer, vtmModif, vtmExiste };
enum class TValMode { vmSemi, vmAuto };
enum class TValModele { tmModele, tmLettreMission };
enum class TValAction {
    aGererClient, aExercice, aArchiverDocument, aOuvrirDossierGed, aOuvrirDocument, aSupprimeFic, aImprimeFic,
    aPlanClass, aFicheDoc, aFermer, aSupprimeDoc, aPreviewListeDoc, aRecupDoc, aCreeDocModele, aSelectDossier, aBanque
};

QString TexteTypeMAJ(TValTypeMAJ Valeur);
QString TexteMode(TValMode Valeur);
QString TexteModele(TValModele Valeur);
QString TexteAction(TValAction Valeur);

// One element of a request: its name and its value as written (before escaping).
class TBalise {
public:
    TBalise() = default;
    TBalise(const QString& Nom, const QString& Valeur) : FNom(Nom), FValeur(Valeur) {}
    virtual ~TBalise() = default;

    QString Nom() const { return FNom; }
    void SetNom(const QString& Valeur) { FNom = Valeur; }
    virtual QString GetValeur() const { return FValeur; }
    QString Valeur() const { return GetValeur(); }
    // "<Nom>Valeur</Nom>", the value escaped.
    QString ChaineXML() const;

protected:
    QString FNom;
    QString FValeur;
};

class TParametreTypeMAJ : public TBalise {
public:
    explicit TParametreTypeMAJ(TValTypeMAJ Valeur = TValTypeMAJ::vtmCreerModif) : TBalise(QStringLiteral("TYPE_MAJ"), QString()), FType(Valeur) {}
    QString GetValeur() const override { return TexteTypeMAJ(FType); }

private:
    TValTypeMAJ FType;
};

class TParametreMode : public TBalise {
public:
    explicit TParametreMode(TValMode Valeur = TValMode::vmSemi) : TBalise(QStringLiteral("MODE"), QString()), FMode(Valeur) {}
    QString GetValeur() const override { return TexteMode(FMode); }

private:
    TValMode FMode;
};

class TParametreModele : public TBalise {
public:
    explicit TParametreModele(TValModele Valeur = TValModele::tmModele) : TBalise(QStringLiteral("MODE"), QString()), FModele(Valeur) {}
    QString GetValeur() const override { return TexteModele(FModele); }

private:
    TValModele FModele;
};

// An owning list of elements, in the order they were added.
class TListeBalise {
public:
    void Ajouter(std::unique_ptr<TBalise> Balise) { FItems.push_back(std::move(Balise)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TBalise& Item(int Index) const { return *FItems.at(static_cast<size_t>(Index)); }
    void Clear() { FItems.clear(); }
    // Appends to Liste a plain element per item, with the value GetValeur gives.
    void Copier(TListeBalise& Liste) const;

private:
    std::vector<std::unique_ptr<TBalise>> FItems;
};

class TAction {
public:
    explicit TAction(TValAction Valeur = TValAction::aGererClient) : FAction(Valeur) {}

    TValAction Action() const { return FAction; }
    void SetAction(TValAction Valeur) { FAction = Valeur; }
    const TListeBalise& Parametres() const { return FParametres; }
    const TListeBalise& Rubriques() const { return FRubriques; }
    const TListeBalise& Criteres() const { return FCriteres; }

    void AjouterParametre(const QString& Nom, const QString& Valeur);
    void AjouterParametre(TValTypeMAJ Valeur);
    void AjouterParametre(TValMode Valeur);
    void AjouterParametre(TValModele Valeur);
    // "ORIGINE": "PAIE" while the payroll's commons are open, otherwise "COMPTA".
    void AjouterParametreOrigine();
    void AjouterRubrique(const QString& Balise, const QString& Valeur);
    void AjouterCritere(const QString& Balise, const QString& Valeur);
    // The criteria of "name=value;name=value": names and values trimmed, an element without both
    // skipped.
    void AjouterCriteres(const QString& ChaineCriteres);
    static QString AjouterCritereDansChaine(const QString& NomCritere, const QString& ValeurCritere,
                                            const QString& ChaineCriteres);

    QString ChaineXMLDebut() const { return QStringLiteral("<ACTION>") + TexteAction(FAction); }
    static QString ChaineXMLFin() { return QStringLiteral("</ACTION>"); }
    // The action's lines in the request.
    QStringList Lignes() const;

private:
    TValAction FAction;
    TListeBalise FParametres;
    TListeBalise FRubriques;
    TListeBalise FCriteres;
};

using TListeAction = std::vector<std::unique_ptr<TAction>>;

// The lines of a request file made of these actions, in order.
QStringList LignesDemande(const TListeAction& Actions);
// Writes them, CR LF after each, in the ANSI code page, over any file Fichier; EFCreateError when
// the file cannot be written.
void EcrireDemande(const QString& Fichier, const TListeAction& Actions);

// Takes the first block Balise off an answer's text: Contenu is what lies between its opening tag
// and the first closing tag after it, and Texte keeps what follows that closing tag. False, with
// Contenu and Texte emptied, when the opening tag or its closing tag is missing.
bool ExtraireBloc(QString& Texte, const QString& Balise, QString& Contenu);

// An entry read back from an answer.
class TStructFicRep {
public:
    virtual ~TStructFicRep() = default;
    TListeBalise Parametres;
    TListeBalise Rubriques;
    // The first parameter named Nom, else the first rubric, else empty; names compared exactly.
    QString ValeurBalise(const QString& Nom) const;
    void Copier(TStructFicRep& StructFicRep) const;
};

namespace U_UtilsGed {

// A document of the document store as an answer describes it.
class TDocument : public TStructFicRep {
public:
    QString Cycles() const { return FCycles; }
    // Keeps Cycles in ascending order of character code; a letter added twice is held twice.
    void AjouterCycle(QChar Cycle);

private:
    QString FCycles;
};

class TListeDocument {
public:
    void Ajouter(std::unique_ptr<TDocument> Document) { FItems.push_back(std::move(Document)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TDocument& Lire(int Index) const { return *FItems.at(static_cast<size_t>(Index)); }
    // By "ARBOGED_CH", code-unit order; equal paths keep their order.
    void TrierParPlanClass();
    // A document of the list has the same "DAA_ID".
    bool DocumentExiste(const TDocument& Document) const;

private:
    std::vector<std::unique_ptr<TDocument>> FItems;
};

} // namespace U_UtilsGed
