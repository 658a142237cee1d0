/*
 * Translates interface texts through an in-memory table keyed by context and normalised source
 * text. The loader and the table sit in one static state: installing a loader drops the current
 * table, and the first translation that needs one copies the loader's rows and then releases the
 * loader. Stored keys and searched texts go through the same normalisation, so case, outer blanks
 * and line breaks do not prevent a match. Language 0 and empty texts are answered before that
 * state is touched, so they need no loader.
 */
#include "U_ZUBLangue.h"

#include "Exceptions.h"
#include "TField.h"
#include "TIndexDef.h"
#include "TMemDataSet.h"
#include "U_ZUBLog.h"

namespace {

struct TEtat {
    std::unique_ptr<TChargementLangages> Chargement;
    std::unique_ptr<TMemDataSet> Dictionnaire;
};

TEtat& Etat()
{
    static TEtat etat;
    return etat;
}

std::unique_ptr<TMemDataSet> Construire(TMemDataSet& Source)
{
    auto dictionnaire = std::make_unique<TMemDataSet>(QStringLiteral("Dictionnaire"));
    for (int i = 0; i < Source.FieldCount(); ++i)
        dictionnaire->AddField(Source.Fields(i).FieldName(), Source.Fields(i).DataType(), Source.Fields(i).Size());
    if (Source.FieldCount() < 2)
        throw Exception(QStringLiteral("Le dictionnaire doit comporter un contexte et un texte source !"));
    // The unique key makes Post raise on a duplicate row; the loop below relies on that to report
    // the row and carry on.
    dictionnaire->AddIndex(QStringLiteral("PrimaryKey"),
                           Source.Fields(0).FieldName() + u';' + Source.Fields(1).FieldName(), ixPrimary | ixUnique);
    dictionnaire->Open();
    for (Source.First(); !Source.Eof(); Source.Next()) {
        dictionnaire->Append();
        for (int i = 0; i < Source.FieldCount(); ++i)
            dictionnaire->Fields(i).SetValue(Source.Fields(i).Value());
        dictionnaire->Fields(1).SetAsString(ZUBLangue::Normaliser(Source.Fields(1).AsString()));
        try {
            dictionnaire->Post();
        } catch (const Exception& e) {
            // Two texts that normalise alike in one context: the first one stays.
            dictionnaire->Cancel();
            ZUBLog::Signaler(QStringLiteral("Erreur chargement dictionnaire (%1) : \"%2\"")
                                 .arg(Source.Fields(0).AsString(), e.Message()));
        }
    }
    dictionnaire->SetIndexName(QStringLiteral("PrimaryKey"));
    return dictionnaire;
}

} // namespace

TChargementLangages::~TChargementLangages() = default;

QString ZUBLangue::Normaliser(const QString& Texte)
{
    // Line breaks vanish without leaving a blank: "Bon\r\nJour " becomes "bonjour".
    QString normal = Texte.toLower().trimmed();
    normal.remove(u'\r').remove(u'\n');
    return normal;
}

void ZUBLangue::DefinirChargement(std::unique_ptr<TChargementLangages> Chargement)
{
    Etat().Chargement = std::move(Chargement);
    Etat().Dictionnaire.reset();
}

QString ZUBLangue::Traduire(const QString& Contexte, const QString& Chaine, quint8 Langue)
{
    if (Langue == 0)
        return Chaine;
    if (Chaine.isEmpty())
        return QString();
    TEtat& etat = Etat();
    if (!etat.Dictionnaire) {
        if (!etat.Chargement)
            throw Exception(QStringLiteral("Aucun dictionnaire de défini, traduction impossible !"));
        etat.Dictionnaire = Construire(etat.Chargement->DataSet());
        // Released after the build has succeeded: if Construire raises, the loader stays and the
        // next translation tries again.
        etat.Chargement.reset();
    }
    TMemDataSet& dictionnaire = *etat.Dictionnaire;
    if (!dictionnaire.FindKey({Variant(Contexte), Variant(Normaliser(Chaine.left(128)))}))
        return Chaine;
    // Fields 0 and 1 form the key, so language 1 reads field 2. With four fields, language 3 gives
    // 4, past the last one, and the source text is returned.
    const int champ = 1 + Langue;
    if (champ >= dictionnaire.FieldCount())
        return Chaine;
    const QString traduction = dictionnaire.Fields(champ).AsString();
    return traduction.isEmpty() ? Chaine : traduction;
}
