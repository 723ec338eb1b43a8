// An adapter that takes the database out of the engine document.
void Touch(Adapter& engine) {
  engine.EngineDocument().database().SetDBChanged(true);
}
