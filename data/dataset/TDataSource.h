#pragma once
// The link between a master dataset and the detail datasets that follow its current record.
// A data source does not own its dataset; a dataset and a data source tell each other when one
// of them goes away.

#include <QString>

#include <vector>

class TMemDataSet;

class TDataSource {
public:
    explicit TDataSource(TMemDataSet* dataSet = nullptr, const QString& name = QString());
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    QString Name;
    TMemDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TMemDataSet* dataSet);

    // Called by the master dataset when its current record may have changed.
    void NotifyDetails();

private:
    friend class TMemDataSet;
    TMemDataSet* FDataSet = nullptr;
    std::vector<TMemDataSet*> FDetails;
};
