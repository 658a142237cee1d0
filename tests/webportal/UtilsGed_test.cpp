// The request file of the document-management program, byte for byte against golden files, and
// the small rules of its elements, criteria and answer entries.
#include "CheminsConstruits.h"
#include "U_UtilsGed.h"

#include "Exceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened reads as "<absent>", so a missing file shows up in a failed
// comparison as such and is not taken for an empty one.
QByteArray Lire(const QString& Chemin)
{
    QFile fichier(Chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray("<absent>");
}

// Read without the text flag, so that line endings and encoding count in the comparison too.
QByteArray Attendu(const char* Nom) { return Lire(QDir(CheminConstruit("MELIX_ATTENDUS_WEBPORTAL")).filePath(QString::fromLatin1(Nom))); }

// The bytes are read back before the temporary folder goes out of scope, since its destructor
// removes the file with it.
QByteArray Ecrire(const TListeAction& Actions)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("Demande.xml"));
    EcrireDemande(chemin, Actions);
    return Lire(chemin);
}

// The list owns the action through a pointer, so the reference stays valid when later actions are
// added, as long as the list lives.
TAction& Ajouter(TListeAction& Actions, TValAction Action)
{
    Actions.push_back(std::make_unique<TAction>(Action));
    return *Actions.back();
}

} // namespace

TEST(DemandeGed, FichiersDeDemandeOctetPourOctet)
{
    TListeAction seule;
    Ajouter(seule, TValAction::aFermer);
    EXPECT_EQ(Ecrire(seule), Attendu("Demande_ferme.xml"));

    // Parameters and criteria without rubrics; every value escaped, the marker "<AUCUN>" included;
    // two elements of one name both written; a typed parameter written as its text.
    TListeAction actions;
    TAction& acces = Ajouter(actions, TValAction::aOuvrirDossierGed);
    acces.AjouterParametre(QStringLiteral("ADR_CODE"), QStringLiteral("A&B"));
    acces.AjouterParametre(QStringLiteral("ARBOGED_ID"), QString());
    acces.AjouterParametre(QStringLiteral("MODE_VISU"), QStringLiteral("1"));
    acces.AjouterParametre(QStringLiteral("EXO_CODE"), QStringLiteral("<AUCUN>"));
    acces.AjouterParametre(TValTypeMAJ::vtmCreer);
    // One string gives two criteria, with blanks round the first name and value, and with
    // characters to escape ("&", "<") or outside ASCII ("é", "€").
    acces.AjouterCriteres(QStringLiteral(" Société = Dupont & Fils ;Montant=<100 €"));
    TAction& apercu = Ajouter(actions, TValAction::aPreviewListeDoc);
    apercu.AjouterParametre(TValModele::tmLettreMission);
    apercu.AjouterParametre(TValMode::vmAuto);
    apercu.AjouterRubrique(QStringLiteral("DAA_ID"), QStringLiteral("12"));
    apercu.AjouterRubrique(QStringLiteral("DAA_ID"), QStringLiteral("12"));
    Ajouter(actions, TValAction::aFermer);
    EXPECT_EQ(Ecrire(actions), Attendu("Demande_criteres.xml"));

    // The subfolder "absent" does not exist: the writer must raise, neither creating the folder
    // nor returning as if the request had been written.
    QTemporaryDir dossier;
    EXPECT_THROW(EcrireDemande(dossier.filePath(QStringLiteral("absent/Demande.xml")), actions), EFCreateError);
}

TEST(DemandeGed, CriteresLusEtAjoutes)
{
    TAction action;
    // Two of the five entries survive: "A=1" and " B = deux ", the latter trimmed on both sides of
    // the sign. "C=" has no value, "=4" no name and "E" no equals sign, so they are dropped
    // without an error.
    action.AjouterCriteres(QStringLiteral("A=1; B = deux ;C=;=4;E"));
    ASSERT_EQ(action.Criteres().Count(), 2);
    EXPECT_EQ(action.Criteres().Item(1).Nom(), u"B");
    EXPECT_EQ(action.Criteres().Item(1).Valeur(), u"deux");

    // Name and value are trimmed, and a semicolon is put in only where the chain is not empty and
    // does not already end with one. A blank value leaves the chain as it was.
    EXPECT_EQ(TAction::AjouterCritereDansChaine(QStringLiteral(" N "), QStringLiteral(" v "), QString()), u"N=v");
    EXPECT_EQ(TAction::AjouterCritereDansChaine(QStringLiteral("N"), QStringLiteral("v"), QStringLiteral("A=1")), u"A=1;N=v");
    EXPECT_EQ(TAction::AjouterCritereDansChaine(QStringLiteral("N"), QStringLiteral("v"), QStringLiteral("A=1;")), u"A=1;N=v");
    EXPECT_EQ(TAction::AjouterCritereDansChaine(QStringLiteral("N"), QStringLiteral(" "), QStringLiteral("A=1")), u"A=1");
}

TEST(DemandeGed, EntreesDesReponsesEtDocuments)
{
    TStructFicRep entree;
    // The rubric goes in first under the same name, so the parameter found below wins by its kind
    // and not by its place. Names are matched with their case: "daa_id" finds nothing and gives an
    // empty text.
    entree.Rubriques.Ajouter(std::make_unique<TBalise>(QStringLiteral("DAA_ID"), QStringLiteral("rubrique")));
    entree.Parametres.Ajouter(std::make_unique<TParametreTypeMAJ>(TValTypeMAJ::vtmExiste));
    entree.Parametres.Ajouter(std::make_unique<TBalise>(QStringLiteral("DAA_ID"), QStringLiteral("parametre")));
    EXPECT_EQ(entree.ValeurBalise(QStringLiteral("DAA_ID")), u"parametre");
    EXPECT_EQ(entree.ValeurBalise(QStringLiteral("daa_id")), u"");
    // The copy must keep what a typed parameter answers: vtmExiste is still found under TYPE_MAJ
    // with the text EXISTE.
    TStructFicRep copie;
    entree.Copier(copie);
    EXPECT_EQ(copie.ValeurBalise(QStringLiteral("TYPE_MAJ")), u"EXISTE");

    U_UtilsGed::TDocument document;
    // Added as C, A, D, then A again, the cycles read "AACD": they are kept sorted, and a repeated
    // one stays.
    for (QChar c : QStringLiteral("CAD")) document.AjouterCycle(c);
    document.AjouterCycle(u'A');
    EXPECT_EQ(document.Cycles(), u"AACD");

    U_UtilsGed::TListeDocument liste;
    const auto nouveau = [](const char* Id, const char* Chemin) {
        auto d = std::make_unique<U_UtilsGed::TDocument>();
        d->Parametres.Ajouter(std::make_unique<TBalise>(QStringLiteral("DAA_ID"), QString::fromLatin1(Id)));
        d->Parametres.Ajouter(std::make_unique<TBalise>(QStringLiteral("ARBOGED_CH"), QString::fromLatin1(Chemin)));
        return d;
    };
    liste.Ajouter(nouveau("1", "Racine\tZ"));
    liste.Ajouter(nouveau("2", "Racine\tA"));
    liste.Ajouter(nouveau("3", "Racine\tA"));
    // Documents 2 and 3 share the path "Racine\tA" and must keep the order they were added in,
    // ahead of document 1 under "Racine\tZ".
    liste.TrierParPlanClass();
    EXPECT_EQ(liste.Lire(0).ValeurBalise(QStringLiteral("DAA_ID")), u"2");
    EXPECT_EQ(liste.Lire(1).ValeurBalise(QStringLiteral("DAA_ID")), u"3");
    // A document is recognised by its DAA_ID alone: "3" is found although its path is empty here
    // and "Racine\tA" in the list.
    EXPECT_TRUE(liste.DocumentExiste(*nouveau("3", "")));
    EXPECT_FALSE(liste.DocumentExiste(*nouveau("4", "")));
}

TEST(DemandeGed, BlocsDUneReponse)
{
    struct Cas {
        const char* Texte;
        bool Trouve;
        const char* Contenu;
        const char* Reste;
    };
    // In the first case the "a" before the block is dropped, the inner tags stay in the content,
    // and the text keeps only what follows the closing tag, ready for the next call. In the third,
    // a closing tag ahead of the opening one is skipped. With either tag missing, both texts end
    // up empty.
    const Cas cas[] = {
        {"a<P>x<Q>y</Q></P>b<P>z</P>", true, "x<Q>y</Q>", "b<P>z</P>"},
        {"<P></P><P>z</P>", true, "", "<P>z</P>"},
        {"</P>a<P>x</P>", true, "x", ""},
        {"<P>x", false, "", ""},
        {"x</P>", false, "", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Texte);
        QString texte = QString::fromLatin1(c.Texte);
        // A value set beforehand shows that the content is overwritten even when no block is
        // found.
        QString contenu = QStringLiteral("avant");
        EXPECT_EQ(ExtraireBloc(texte, QStringLiteral("P"), contenu), c.Trouve);
        EXPECT_EQ(contenu, QString::fromLatin1(c.Contenu));
        EXPECT_EQ(texte, QString::fromLatin1(c.Reste));
    }
}
