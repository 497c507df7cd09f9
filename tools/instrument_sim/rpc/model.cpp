// Stateful instrument model.
