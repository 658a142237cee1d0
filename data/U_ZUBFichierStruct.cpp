/*
 * Turns the bytes of a structure file into a TFichierStruct holding its fields, indexes and table
 * names. The bytes are decoded and split into lines, then read one by one by a reader whose
 * current section decides how each line is parsed. Finished parses are kept for the whole process,
 * by path and together with their bytes, behind a mutex. A caller reads the bytes first and then
 * hands them over with the path, and gets a shared result that it cannot modify.
 */
#include "U_ZUBFichierStruct.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "SysUtils.h"
#include "U_ZUBDAL.h"

#include <QFile>
#include <QRegularExpression>

#include <map>
#include <mutex>

namespace {

enum class TSection { Champs, Index, Tables };

// Made for one pass over one file. It holds the result by reference, so the result must outlive
// it.
class TLecteur {
public:
    TLecteur(const QString& NomFichier, TFichierStruct& Resultat) : FNomFichier(NomFichier), FResultat(Resultat) {}

    void Lire(const QStringList& Lignes)
    {
        for (qsizetype i = 0; i < Lignes.size(); ++i) {
            // Counted from 1 and before blank lines are skipped, so that the number in an error is
            // that of the line in the file.
            FNumeroLigne = static_cast<int>(i + 1);
            const QString ligne = Trim(Lignes[i]);
            if (ligne.isEmpty())
                continue;
            if (!LireMarqueur(ligne))
                LireLigne(ligne);
        }
    }

private:
    // The markers are searched anywhere in the line, in this order, with their exact case.
    bool LireMarqueur(const QString& Ligne)
    {
        if (Ligne.contains(u"#STRUCTURE")) {
            FSection = TSection::Champs;
            FResultat.Version = LireVersion(Ligne);
            return true;
        }
        if (Ligne.contains(u"#INDEX")) {
            FSection = TSection::Index;
            return true;
        }
        if (Ligne.contains(u"#TABLES")) {
            FSection = TSection::Tables;
            return true;
        }
        return false;
    }

    static int LireVersion(const QString& Ligne)
    {
        // The 8 added below is the length of "VERSION:", so "#STRUCTURE VERSION: 12" gives 12.
        const qsizetype pos = Ligne.indexOf(u"VERSION:");
        if (pos < 0)
            return 0;
        int version = 0;
        return TryStrToInt(Trim(Ligne.mid(pos + 8)), version) ? version : -1;
    }

    void LireLigne(const QString& Ligne)
    {
        switch (FSection) {
        case TSection::Champs: LireChamp(Ligne); break;
        case TSection::Index: LireIndex(Ligne); break;
        case TSection::Tables: FResultat.Tables.append(Ligne); break;
        }
    }

    void LireChamp(const QString& Ligne)
    {
        // Padding to seven elements makes the indexing below valid on a short line:
        // "CLIENT;NOM;VARCHAR;30" is accepted with its last three columns empty.
        QStringList elements = Ligne.split(u';');
        while (elements.size() < 7)
            elements.append(QString());
        TLigneStructure champ;
        champ.Table = UpperCase(elements[0]);
        champ.Champ = UpperCase(elements[1]);
        champ.Type = UpperCase(elements[2]);
        champ.Taille = UpperCase(elements[3]);
        champ.VideAutorise = UpperCase(elements[4]);
        champ.NullInterdit = UpperCase(elements[5]);
        champ.Defaut = elements[6];
        Exiger(!Trim(champ.Table).isEmpty(), QStringLiteral("TABLE"), QStringLiteral("nom de table manquant"));
        Exiger(!Trim(champ.Champ).isEmpty(), QStringLiteral("CHAMP"), QStringLiteral("nom de champ manquant"));
        // Parsed only to check it, since the row keeps the text. An empty size passes; "-5" and
        // "abc" are refused.
        int taille = 0;
        Exiger(Trim(champ.Taille).isEmpty() || (TryStrToInt(Trim(champ.Taille), taille) && taille >= 0),
               QStringLiteral("TAILLE"), Format(QStringLiteral("\"%s\" n'est pas une taille entière"), {elements[3]}));
        FResultat.Structure.AjouterChamp(std::move(champ));
    }

    void LireIndex(const QString& Ligne)
    {
        const QStringList elements = Ligne.split(u';');
        TLigneIndex index;
        index.Table = elements.value(0);
        index.Index = elements.value(1);
        index.Prop = elements.value(2);
        Exiger(!Trim(index.Table).isEmpty(), QStringLiteral("TABLE"), QStringLiteral("nom de table manquant"));
        Exiger(!Trim(index.Index).isEmpty(), QStringLiteral("INDEX"), QStringLiteral("nom d'index manquant"));
        Exiger(elements.size() > 3 && !Trim(elements[3]).isEmpty(), QStringLiteral("CHAMP1"),
               Format(QStringLiteral("l'index \"%s\" ne nomme aucun champ"), {index.Index}));
        // Fields and sort orders alternate from element 3. "FACT;IDX1;U;DATE;ASC;NUM" gives Champs
        // "DATE;NUM" and Tri "ASC;;": a missing last order still adds its separator, which keeps
        // both lists in step.
        for (qsizetype i = 3; i < elements.size(); i += 2) {
            // A trailing ";" after the last sort order leaves an empty element: the end of the line.
            if (i == elements.size() - 1 && Trim(elements[i]).isEmpty())
                break;
            // The element number follows from the position: i = 3 is CHAMP1, i = 5 is CHAMP2.
            Exiger(!Trim(elements[i]).isEmpty(), QStringLiteral("CHAMP") + QString::number((i - 1) / 2),
                   QStringLiteral("nom de champ d'index manquant"));
            index.Champs += elements[i] + u';';
            index.Tri += elements.value(i + 1) + u';';
        }
        index.Champs.chop(1);
        FResultat.Structure.AjouterIndex(std::move(index));
    }

    // The arguments are evaluated even when the condition holds, so the text of a reason must not
    // read an element that may be absent.
    void Exiger(bool Condition, const QString& Element, const QString& Raison) const
    {
        if (!Condition)
            throw TZUBDALException(Format(QStringLiteral("Fichier de structure \"%s\", ligne %d, élément %s : %s !"),
                                          {FNomFichier, FNumeroLigne, Element, Raison}));
    }

    QString FNomFichier;
    TFichierStruct& FResultat;
    TSection FSection = TSection::Champs;
    int FNumeroLigne = 0;
};

// Each structure file as parsed, by path, with the bytes it was parsed from. Comparing the bytes
// read is what an opening pays; decoding and splitting them again cost a dossier's opening more
// than its whole structure check.
struct TStructuresAnalysees {
    std::mutex Verrou;
    std::map<QString, std::pair<QByteArray, std::shared_ptr<const TFichierStruct>>> Fichiers;
};

TStructuresAnalysees& StructuresAnalysees()
{
    static TStructuresAnalysees structures;
    return structures;
}

} // namespace

QStringList ZUBFichierStruct::LireLignes(const QString& Chemin)
{
    return Lignes(LireOctets(Chemin));
}

QByteArray ZUBFichierStruct::LireOctets(const QString& Chemin)
{
    QFile fichier(CheminWindows::VersLocal(Chemin));
    if (!fichier.open(QIODevice::ReadOnly))
        throw TZUBDALException(Format(QStringLiteral("Impossible de lire le fichier de structure \"%s\" : %s"),
                                      {Chemin, fichier.errorString()}));
    QByteArray octets = fichier.readAll();
    // readAll returns what it could read even after an error, so a partial read is only noticed by
    // testing the error here.
    if (fichier.error() != QFileDevice::NoError)
        throw TZUBDALException(Format(QStringLiteral("Impossible de lire le fichier de structure \"%s\" : %s"),
                                      {Chemin, fichier.errorString()}));
    return octets;
}

QStringList ZUBFichierStruct::Lignes(const QByteArray& Octets)
{
    const QString texte = CodePage::DecoderFichier(Octets, TEncodageTexte::Ansi);
    // "\r\n" is tried first: otherwise a Windows line end would count as two and shift the line
    // numbers given in errors.
    static const QRegularExpression finDeLigne(QStringLiteral("\r\n|\n|\r"));
    return texte.split(finDeLigne);
}

void ZUBFichierStruct::Analyser(const QStringList& Lignes, const QString& NomFichier, TFichierStruct& Resultat)
{
    TLecteur(NomFichier, Resultat).Lire(Lignes);
}

std::shared_ptr<const TFichierStruct> ZUBFichierStruct::Analysee(const QString& Chemin, const QByteArray& Octets)
{
    TStructuresAnalysees& structures = StructuresAnalysees();
    {
        std::lock_guard verrou(structures.Verrou);
        const auto connue = structures.Fichiers.find(Chemin);
        if (connue != structures.Fichiers.end() && connue->second.first == Octets)
            return connue->second.second;
    }
    // Parsed outside the lock, so that a long file does not hold up other threads. Two of them may
    // parse the same bytes at once; the last stored stays, and both results are equal. A raise
    // leaves the map unchanged.
    auto fichier = std::make_shared<TFichierStruct>();
    Analyser(Lignes(Octets), Chemin, *fichier);
    std::lock_guard verrou(structures.Verrou);
    // Replaces an older parse of the same path; callers still holding that one keep it alive
    // through their shared pointer.
    structures.Fichiers[Chemin] = {Octets, fichier};
    return fichier;
}
