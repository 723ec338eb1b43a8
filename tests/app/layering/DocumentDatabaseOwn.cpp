// The document adapter's own files may reach the database object.
int Count(const DocumentDatabase& engine) { return engine.Database().GetNumRecords(); }
