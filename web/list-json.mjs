// node web/list-json.mjs PROGRAMS METHODS MODELS [NAME CONSOLE-SHA FILE-SHA]...
// The runs tool's lists (slopes-runs programs, methods, models, each saved
// to a file) as the JSON the page reads, with the SHA-256 of each program's
// kept console text and "1.txt". Only reshapes text: every name, label and
// number is the tool's.
import { readFileSync } from "node:fs";

const [programsFile, methodsFile, modelsFile, ...hashes] = process.argv.slice(2);
// The lines of a list, each cut into `count` fields, the last taking the rest.
const fields = (file, count) =>
  readFileSync(file, "utf8").split("\n").filter((line) => line !== "").map((line) => {
    const parts = line.split(" ");
    return [...parts.slice(0, count - 1), parts.slice(count - 1).join(" ")];
  });

const kept = {};
for (let i = 0; i + 2 < hashes.length; i += 3) kept[hashes[i]] = { console: hashes[i + 1], file: hashes[i + 2] };
const list = {
  programs: fields(programsFile, 3).map(([name, method, model]) => ({ name, method, model, kept: kept[name] })),
  methods: Object.fromEntries(fields(methodsFile, 4).map(([id, evaluations, order, label]) =>
    [id, { label, evaluations, order }])),
  models: Object.fromEntries(fields(modelsFile, 3).map(([id, program, label]) => [id, { label, program }])),
};
for (const program of list.programs) {
  if (!program.kept) throw new Error(`no kept outputs named for ${program.name}`);
}
process.stdout.write(JSON.stringify(list, null, 2) + "\n");
